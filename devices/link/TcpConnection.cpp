#include "devices/link/TcpConnection.h"

#include "devices/link/PollWait.h"

#include "platform/Logging.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devices::link {

namespace {

// "a.b.c.d:port", how every log line and error names the scanner.
std::string endpoint(std::uint32_t hostOrderAddress, std::uint16_t port) {
    in_addr a{};
    a.s_addr = htonl(hostOrderAddress);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return std::string(text) + ":" + std::to_string(port);
}

} // namespace

TcpConnection::~TcpConnection() { close(); }

void TcpConnection::setAddress(const std::string& dottedAddress) {
    in_addr a{};
    if (inet_pton(AF_INET, dottedAddress.c_str(), &a) == 1) {
        address_ = ntohl(a.s_addr);
        return;
    }
    // The scanner's link takes the all-ones address for a bad text and lets the connect fail;
    // say so now, because the later connect error would not name the text that caused it.
    address_ = INADDR_NONE;
    error_ = "invalid IPv4 address '" + dottedAddress + "', using 255.255.255.255";
    qCWarning(lcLink, "%s", error_.c_str());
}

void TcpConnection::setPort(std::uint16_t port) { port_ = port; }

void TcpConnection::close() {
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
}

namespace {

// Waits until the pending connect of `fd` has finished or `timeoutMs` passed; a signal does not
// cut the wait short. Returns the poll result of the last call (0 on time-out).
int waitForConnect(int fd, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count())));
        if (ready >= 0 || errno != EINTR)
            return ready;
    }
}

} // namespace

void TcpConnection::open() {
    close();
    error_.clear();
    const std::string peer = endpoint(address_, port_);
    // Every failure below leaves the socket closed; the owner sees it through isOpen() and
    // reads the reason from lastError(). One log line per failure. The arguments allocate
    // nothing, so errno is still the failed call's when it is read.
    auto fail = [&](const char* what, int code, const char* after = "") {
        error_ = std::string(what) + " " + peer + after + ": " + std::strerror(code);
        qCWarning(lcLink, "%s", error_.c_str());
        close();
    };

    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return fail("could not create a socket for", errno);

    // Do not linger: close() returns at once and the stack finishes the shutdown on its own.
    const linger noLinger{0, 0};
    if (::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger) != 0) {
        const int code = errno;
        qCWarning(lcLink, "could not switch off lingering on close for %s: %s", peer.c_str(),
                  std::strerror(code));
    }

    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK) != 0)
        return fail("could not set non-blocking mode for", errno);

    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = 0;
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return fail("could not bind a local address for", errno);

    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_addr.s_addr = htonl(address_);
    remote.sin_port = htons(port_);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0)
        return;
    // EINTR: the connect goes on in the background, exactly as with EINPROGRESS.
    if (errno != EINPROGRESS && errno != EINTR)
        return fail("could not connect to", errno);

    const int ready = waitForConnect(fd_, connectTimeoutMs_);
    if (ready < 0)
        return fail("could not wait for the connection to", errno);
    if (ready == 0)
        return fail("could not connect to", ETIMEDOUT,
                    (" within " + std::to_string(connectTimeoutMs_) + " ms").c_str());
    // Linux reports a refused or failed connect as writable too; only SO_ERROR tells them apart.
    int code = 0;
    socklen_t codeSize = sizeof code;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &code, &codeSize) != 0)
        code = errno;
    if (code != 0)
        return fail("could not connect to", code);
}

int TcpConnection::write(const char* bytes, int length) {
    if (fd_ < 0 || length <= 0)
        return 0;
    // MSG_NOSIGNAL: a peer that went away must give EPIPE here, not kill the program.
    const ssize_t sent = ::send(fd_, bytes, static_cast<std::size_t>(length), MSG_NOSIGNAL);
    if (sent >= 0)
        return static_cast<int>(sent);
    const int code = errno;
    if (code == EAGAIN || code == EWOULDBLOCK || code == EINTR)
        return 0;
    error_ = "could not send to " + endpoint(address_, port_) + ": " + std::strerror(code);
    qCWarning(lcLink, "%s", error_.c_str());
    close();
    return -1;
}

int TcpConnection::read(char* buffer, int capacity) {
    // A zero-length receive would return 0 and look like the peer closing.
    if (fd_ < 0 || capacity <= 0)
        return 0;
    const ssize_t got = ::recv(fd_, buffer, static_cast<std::size_t>(capacity), 0);
    if (got > 0)
        return static_cast<int>(got);
    if (got == 0) {
        error_ = endpoint(address_, port_) + " closed the connection";
        qCWarning(lcLink, "%s", error_.c_str());
        close();
        return 0;
    }
    const int code = errno;
    if (code == EAGAIN || code == EWOULDBLOCK || code == EINTR)
        return 0;
    error_ = "could not receive from " + endpoint(address_, port_) + ": " + std::strerror(code);
    qCWarning(lcLink, "%s", error_.c_str());
    close();
    return -1;
}

bool TcpConnection::waitForData(int timeoutMs) { return waitReadable(fd_, timeoutMs); }

} // namespace devices::link
