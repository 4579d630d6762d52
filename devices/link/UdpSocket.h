#pragma once

// A non-blocking UDP socket for the links that speak datagrams (scanners that send their scans
// as datagrams, the controlling host). Every operation returns at once; waitForData is the one
// place a caller may sleep until a datagram arrives.

#include <cstdint>
#include <string>

namespace devices::link {

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Binds to a local IPv4 address ("" or "0.0.0.0": every address) and port (0: any free one).
    // False, with lastError set, when the address is not valid or cannot be bound.
    bool bind(const std::string& localAddress, std::uint16_t port);
    bool isOpen() const { return fd_ >= 0; }
    void close();
    std::uint16_t localPort() const;
    // The descriptor, for an event loop's read notifier (-1 when closed).
    int descriptor() const { return fd_; }

    // Bytes sent (the whole datagram), 0 when it cannot be sent now, -1 on failure.
    int sendTo(const char* bytes, int length, const std::string& address, std::uint16_t port);
    // The next datagram into buffer: its full length (more than capacity: it was cut to
    // capacity, and the caller should drop it), 0 when none is waiting (an empty datagram reads
    // the same), -1 on failure. The sender's address and port are filled when asked for.
    int receiveFrom(char* buffer, int capacity, std::string* senderAddress = nullptr,
                    std::uint16_t* senderPort = nullptr);
    // Waits at most timeoutMs for a datagram; true when one is waiting.
    bool waitForData(int timeoutMs);
    std::string lastError() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

} // namespace devices::link
