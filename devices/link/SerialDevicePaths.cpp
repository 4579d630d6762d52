#include "devices/link/SerialDevicePaths.h"

#include "platform/IniFile.h"

namespace devices::link {

std::string defaultSerialDevicePath(int portNumber) { return "/dev/ttyS" + std::to_string(portNumber - 1); }

PortPathResolver iniPortPaths(std::string iniPath) {
    return [ini = platform::IniFile(std::move(iniPath))](int portNumber) {
        const std::string fallback = defaultSerialDevicePath(portNumber);
        const std::string path = ini.readString("SerialDevices", "COM" + std::to_string(portNumber), fallback);
        return path.empty() ? fallback : path;
    };
}

} // namespace devices::link
