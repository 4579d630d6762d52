#pragma once

#include "devices/link/Connection.h"
#include "devices/link/UdpSocket.h"

namespace devices::link {

// A UDP port the station binds on its own address, as a byte link for a scanner that sends its
// scans as datagrams: open() binds, every read() is one datagram. A datagram larger than the
// reader's buffer is dropped whole (logged), never read in part. Writes go to whoever sent the
// last datagram.
class UdpConnection : public Connection {
public:
    void setLocalAddress(const std::string& address) { address_ = address; }
    void setPort(std::uint16_t port) { port_ = port; }
    // The bound port (the one asked for, or the one the system chose for port 0).
    std::uint16_t localPort() const { return socket_.localPort(); }

    void open() override { socket_.bind(address_, port_); }
    bool isOpen() const override { return socket_.isOpen(); }
    void close() override { socket_.close(); }
    // 0 (nothing can be sent now) before any datagram came in.
    int write(const char* bytes, int length) override;
    int read(char* buffer, int capacity) override;
    bool waitForData(int timeoutMs) override { return socket_.waitForData(timeoutMs); }
    std::string lastError() const override { return socket_.lastError(); }

private:
    UdpSocket socket_;
    std::string address_;
    std::uint16_t port_ = 0;
    std::string peerAddress_;
    std::uint16_t peerPort_ = 0;
};

} // namespace devices::link
