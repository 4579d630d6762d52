#pragma once

// The ROD4 link's names for the transports it runs over, which every device shares.

#include "devices/link/Connection.h"
#include "devices/link/SerialPort.h"
#include "devices/link/TcpConnection.h"

namespace Leuze {

using Connection = devices::link::Connection;
using TcpSocket = devices::link::TcpConnection;
using SerialCom = devices::link::SerialPort;

} // namespace Leuze
