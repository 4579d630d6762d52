/*
 * Implements the Connection calls over one UDP socket. The last sender seen by read() becomes the
 * peer for write(), so a receive has to come first, and a socket failure in either direction
 * closes the socket.
 */
#include "devices/link/UdpConnection.h"

#include "platform/Logging.h"

namespace devices::link {

int UdpConnection::write(const char* bytes, int length) {
    if (!socket_.isOpen())
        return -1;
    if (peerAddress_.empty())
        return 0;
    const int sent = socket_.sendTo(bytes, length, peerAddress_, peerPort_);
    if (sent < 0)
        socket_.close();
    return sent;
}

int UdpConnection::read(char* buffer, int capacity) {
    if (!socket_.isOpen())
        return -1;
    std::string sender;
    std::uint16_t senderPort = 0;
    const int got = socket_.receiveFrom(buffer, capacity, &sender, &senderPort);
    if (got < 0) {
        socket_.close();
        return -1;
    }
    if (got == 0)
        return 0;
    // The sender is remembered before the size check, so even a dropped datagram sets where the
    // next write goes.
    peerAddress_ = sender;
    peerPort_ = senderPort;
    if (got > capacity) {
        qCWarning(lcLink, "a datagram of %d bytes from %s:%u is larger than %d and was dropped", got,
                  sender.c_str(), static_cast<unsigned>(senderPort), capacity);
        return 0;
    }
    return got;
}

} // namespace devices::link
