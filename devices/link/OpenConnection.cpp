#include "devices/link/OpenConnection.h"

#include "devices/link/SerialConnection.h"
#include "devices/link/TcpConnection.h"

namespace devices::link {

std::unique_ptr<Connection> makeConnection(const engine::ScannerLinkConfig& config) {
    if (config.serial) {
        auto serial = std::make_unique<SerialConnection>();
        serial->setPortName(config.serialPort);
        serial->setBaudRate(config.baudRate);
        return serial;
    }
    auto tcp = std::make_unique<TcpConnection>();
    tcp->setAddress(config.address);
    tcp->setPort(config.port);
    return tcp;
}

} // namespace devices::link
