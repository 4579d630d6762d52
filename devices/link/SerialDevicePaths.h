#pragma once

// Which device a numbered serial port is. The instruments are configured by port number (as
// "COM7" was); the station's ini file may name any device for a number, e.g. a USB adapter or
// a pseudo-terminal of the lane simulator (settings::SettingId::SerialDevice):
//
//   [SerialDevices]
//   COM7=/dev/ttyUSB0
//
// A number the section does not name is the n-th on-board port, /dev/ttyS(n-1).

#include <functional>
#include <string>

namespace devices::link {

using PortPathResolver = std::function<std::string(int portNumber)>;

std::string defaultSerialDevicePath(int portNumber);

// Resolves through section SerialDevices of the given ini file, read at every open.
PortPathResolver iniPortPaths(std::string iniPath);

} // namespace devices::link
