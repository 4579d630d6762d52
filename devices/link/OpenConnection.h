#pragma once

#include "devices/link/Connection.h"
#include "engine/StationConfig.h"

#include <functional>
#include <memory>
#include <string>

namespace devices::link {

// Makes (does not open) the connection a configured device is reached by: a serial port or
// TCP. Tests put a factory of their own in its place.
using ConnectionFactory = std::function<std::unique_ptr<Connection>(const engine::ScannerLinkConfig&)>;
std::unique_ptr<Connection> makeConnection(const engine::ScannerLinkConfig& config);
// The UDP port a scanner that sends datagrams is heard on: the config's address and port are the
// station's own, to bind.
std::unique_ptr<Connection> makeDatagramConnection(const engine::ScannerLinkConfig& config);

} // namespace devices::link
