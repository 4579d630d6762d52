/*
 * Sends and receives IPv4 datagrams through one non-blocking socket, which bind creates and which
 * must exist before anything can be sent or received. A failed send or receive records its reason
 * in error_ but leaves the socket open, so the caller may simply try again. Only bind also logs
 * its failures.
 */
#include "devices/link/UdpSocket.h"

#include "devices/link/PollWait.h"
#include "platform/Logging.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devices::link {

namespace {

// Empty text stands for every local address, which makes sense for binding only; sendTo therefore
// does its own check.
bool toAddress(const std::string& text, in_addr& address) {
    if (text.empty()) {
        address.s_addr = htonl(INADDR_ANY);
        return true;
    }
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

} // namespace

UdpSocket::~UdpSocket() { close(); }

void UdpSocket::close() {
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
}

// The earlier socket is closed first, so a failed bind leaves the object closed even if it was
// open before.
bool UdpSocket::bind(const std::string& localAddress, std::uint16_t port) {
    close();
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (!toAddress(localAddress, local.sin_addr)) {
        error_ = "invalid local IPv4 address '" + localAddress + "'";
        qCWarning(lcLink, "%s", error_.c_str());
        return false;
    }
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        error_ = "could not bind a UDP socket to " + localAddress + ":" + std::to_string(port) + ": " +
                 std::strerror(errno);
        qCWarning(lcLink, "%s", error_.c_str());
        close();
        return false;
    }
    error_.clear();
    return true;
}

// Asks the kernel instead of remembering bind's argument, so after a bind to port 0 it gives the
// port actually assigned. 0 means closed or failed.
std::uint16_t UdpSocket::localPort() const {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}

// A length of 0 is allowed and sends an empty datagram; its result of 0 looks the same as "cannot
// be sent now".
int UdpSocket::sendTo(const char* bytes, int length, const std::string& address, std::uint16_t port) {
    if (fd_ < 0 || length < 0)
        return -1;
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    if (address.empty() || inet_pton(AF_INET, address.c_str(), &remote.sin_addr) != 1) {
        error_ = "invalid IPv4 address '" + address + "'";
        return -1;
    }
    const ssize_t sent = ::sendto(fd_, bytes, static_cast<std::size_t>(length), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&remote), sizeof remote);
    if (sent >= 0)
        return static_cast<int>(sent);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return 0;
    error_ = "could not send to " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
    return -1;
}

// The result can exceed what was stored: a 1500-byte datagram read with capacity 1024 returns 1500
// while buffer holds 1024 bytes, so compare with capacity before using it as a length. The sender
// outputs stay untouched when nothing was waiting or the call failed.
int UdpSocket::receiveFrom(char* buffer, int capacity, std::string* senderAddress, std::uint16_t* senderPort) {
    if (fd_ < 0 || capacity < 0)
        return -1;
    sockaddr_in remote{};
    socklen_t length = sizeof remote;
    // MSG_TRUNC: the datagram's real length, so a cut one is recognised.
    const ssize_t got = ::recvfrom(fd_, buffer, static_cast<std::size_t>(capacity), MSG_TRUNC,
                                   reinterpret_cast<sockaddr*>(&remote), &length);
    if (got < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return 0;
        error_ = std::string("could not receive a datagram: ") + std::strerror(errno);
        return -1;
    }
    if (senderAddress) {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &remote.sin_addr, text, sizeof text);
        *senderAddress = text;
    }
    if (senderPort)
        *senderPort = ntohs(remote.sin_port);
    return static_cast<int>(got);
}

bool UdpSocket::waitForData(int timeoutMs) { return waitReadable(fd_, timeoutMs); }

} // namespace devices::link
