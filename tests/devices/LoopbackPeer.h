#pragma once

// The far end of a TCP link on 127.0.0.1 for the socket tests, with plain blocking POSIX calls
// bounded by poll, so a broken link under test fails a check instead of hanging the run.

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace fixture {

constexpr int kPeerWaitMs = 5000;

// A socket on 127.0.0.1 with an ephemeral port, listening or only bound (a bound port that
// nobody listens on refuses connections, and no other program can take it meanwhile).
class LoopbackPort {
public:
    explicit LoopbackPort(bool listening, int backlog = 4) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t size = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
        port_ = ntohs(a.sin_port);
        if (listening)
            ::listen(fd_, backlog);
    }
    ~LoopbackPort() { ::close(fd_); }
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;

    std::uint16_t port() const { return port_; }
    // The next pending connection, or -1 when none arrives in time. The caller closes it.
    int accept() const {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, kPeerWaitMs) != 1)
            return -1;
        return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// Up to `capacity` bytes from `fd`, waiting at most kPeerWaitMs for the first; "" on time-out.
inline std::string receiveSome(int fd, std::size_t capacity = 4096) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kPeerWaitMs) != 1)
        return {};
    std::string bytes(capacity, '\0');
    const ssize_t n = ::recv(fd, bytes.data(), capacity, 0);
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
}

} // namespace fixture
