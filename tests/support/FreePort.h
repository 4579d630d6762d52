#pragma once

// A port free right now on a loopback address, for the tests that start a simulator, a service
// or a station on ports of their own. Another process may take it before the test does; the
// tests fail loudly then, they do not hang.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fixture {

// type: SOCK_STREAM (TCP) or SOCK_DGRAM (UDP).
inline int freePort(const char* address = "127.0.0.1", int type = SOCK_STREAM) {
    const int fd = ::socket(AF_INET, type, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, address, &a.sin_addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

} // namespace fixture
