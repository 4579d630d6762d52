#pragma once

#include "devices/rod4/Connection.h"

namespace Leuze {

// Non-blocking TCP connection to a scanner. open() waits at most connectTimeoutMs for the
// connection to be made (the scanner's own link waits 1.01 s).
class TcpSocket : public Connection {
public:
    TcpSocket() = default;
    ~TcpSocket() override;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    void setAddress(const std::string& dottedAddress); // an invalid text gives 255.255.255.255
    void setPort(std::uint16_t port);
    void setConnectTimeout(int milliseconds) { connectTimeoutMs_ = milliseconds; }

    void open() override;
    bool isOpen() const override { return fd_ >= 0; }
    void close() override;
    int write(const char* bytes, int length) override;
    int read(char* buffer, int capacity) override;
    bool waitForData(int timeoutMs) override;
    std::string lastError() const override { return error_; }

private:
    int fd_ = -1;
    std::uint32_t address_ = 0xFFFFFFFFu; // host byte order
    std::uint16_t port_ = 0;
    int connectTimeoutMs_ = 1010;
    std::string error_;
};

} // namespace Leuze
