/*
 * Reads settings from the ini file by id. Each read splits the declared path into section and name
 * and passes the declared default along for a missing key. Decimal numbers go through the text
 * read first.
 */
#include "settings/IniSettings.h"

#include <QString>

namespace settings {

namespace {

struct IniKey {
    std::string section;
    std::string name;
};

IniKey iniKey(SettingId id) {
    return {section(id).toStdString(), name(id).toStdString()};
}

} // namespace

IniSettings::IniSettings(std::string path) : file_(std::move(path)) {}

int IniSettings::number(SettingId id, Reader reader) const {
    const IniKey k = iniKey(id);
    return file_.readInt(k.section, k.name, defaultNumber(id, reader));
}

std::string IniSettings::text(SettingId id, Reader reader) const {
    const IniKey k = iniKey(id);
    return file_.readString(k.section, k.name, defaultText(id, reader).toStdString());
}

double IniSettings::real(SettingId id, Reader reader) const {
    return QString::fromStdString(text(id, reader)).toDouble();
}

std::string IniSettings::serialDevicePath(int portNumber) const {
    // For port 7, SerialDevices/COM%1 becomes SerialDevices/COM7, which is then split at its first
    // slash like the other ini paths.
    const QString path = key(SettingId::SerialDevice).arg(portNumber);
    const std::string fallback = defaultSerialDevicePath(portNumber);
    const std::string device =
        file_.readString(path.section(QLatin1Char('/'), 0, 0).toStdString(),
                         path.section(QLatin1Char('/'), 1).toStdString(), fallback);
    // The fallback given to the read covers a missing key; this covers one that is present but
    // empty.
    return device.empty() ? fallback : device;
}

std::string defaultSerialDevicePath(int portNumber) {
    return "/dev/ttyS" + std::to_string(portNumber - 1);
}

} // namespace settings
