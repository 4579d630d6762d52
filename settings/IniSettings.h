#pragma once

#include "platform/IniFile.h"
#include "settings/Setting.h"
#include "settings/Stores.h"

#include <string>

namespace settings {

// The station's ini file read by declaration, the way the engine and the devices have always read
// it: sections and keys without regard to case, a missing key gives its declared default, a
// number is the leading decimal number of the value (none gives 0). The file is read anew on
// every call, so a value the settings page has just written counts at once.
class IniSettings {
public:
    explicit IniSettings(std::string path = kStationIniFile);

    const std::string& path() const { return file_.path(); }

    int number(SettingId id, Reader reader = Reader::Station) const;
    std::string text(SettingId id, Reader reader = Reader::Station) const;
    // A decimal number as written ("1389.5"); a value that is none gives 0.
    double real(SettingId id, Reader reader = Reader::Station) const;

    // The device of serial port portNumber (SettingId::SerialDevice), or its on-board default.
    std::string serialDevicePath(int portNumber) const;

private:
    platform::IniFile file_;
};

// The n-th on-board serial port, /dev/ttyS(n-1): the device of a port number the ini file does
// not name.
std::string defaultSerialDevicePath(int portNumber);

} // namespace settings
