/*
 * Turns serial port numbers into device paths by asking the settings code.
 */
#include "devices/link/SerialDevicePaths.h"

#include "settings/IniSettings.h"

namespace devices::link {

std::string defaultSerialDevicePath(int portNumber) {
    return settings::defaultSerialDevicePath(portNumber);
}

PortPathResolver iniPortPaths(std::string iniPath) {
    // The lambda holds its own IniSettings, so the resolver can outlive this call.
    return [ini = settings::IniSettings(std::move(iniPath))](int portNumber) {
        return ini.serialDevicePath(portNumber);
    };
}

} // namespace devices::link
