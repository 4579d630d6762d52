#pragma once

#include "devices/link/Connection.h"

namespace devices::link {

// Non-blocking TCP connection to a device. open() waits at most connectTimeoutMs for the
// connection to be made (the scanners' links wait 1.01 s).
class TcpConnection : public Connection {
public:
    TcpConnection() = default;
    ~TcpConnection() override;
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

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

} // namespace devices::link
