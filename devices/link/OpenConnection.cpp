/*
 * Copies a scanner's link settings into a new connection object, which the caller owns and opens.
 */
#include "devices/link/OpenConnection.h"

#include "devices/link/SerialConnection.h"
#include "devices/link/TcpConnection.h"
#include "devices/link/UdpConnection.h"

namespace devices::link {

std::unique_ptr<Connection> makeConnection(const engine::ScannerLinkConfig& config) {
    // This flag alone decides; when it is set, address and port are ignored.
    if (config.serial) {
        auto serial = std::make_unique<SerialConnection>();
        serial->setPortName(config.serialPort);
        serial->setBaudRate(config.baudRate);
        return serial;
    }
    auto tcp = std::make_unique<TcpConnection>();
    // Text that is not dotted IPv4 still yields a connection, aimed at 255.255.255.255.
    tcp->setAddress(config.address);
    tcp->setPort(config.port);
    return tcp;
}

std::unique_ptr<Connection> makeDatagramConnection(const engine::ScannerLinkConfig& config) {
    auto udp = std::make_unique<UdpConnection>();
    udp->setLocalAddress(config.address);
    udp->setPort(config.port);
    return udp;
}

} // namespace devices::link
