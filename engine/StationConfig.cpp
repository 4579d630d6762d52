/*
 * Fills one StationConfig from a single IniSettings built on the given path. The lane calibration
 * loads itself from it, the three scanner links go through one helper, and the other values are
 * taken key by key. Members not assigned here, such as the picture directories, keep their
 * declared defaults.
 */
#include "engine/StationConfig.h"

#include "settings/IniSettings.h"

namespace engine {

namespace {

using settings::SettingId;

ScannerLinkConfig link(const settings::IniSettings& ini, SettingId address, SettingId port,
                       SettingId serialPort) {
    ScannerLinkConfig c;
    // One connection type key serves all three scanners, and only the exact text SERIAL sets the
    // flag. The TCP and serial fields are filled either way.
    c.serial = ini.text(SettingId::ConnectionType) == "SERIAL";
    c.address = ini.text(address);
    c.port = static_cast<std::uint16_t>(ini.number(port));
    c.serialPort = ini.text(serialPort);
    c.baudRate = ini.number(SettingId::SerialBaudrate);
    return c;
}

} // namespace

StationConfig StationConfig::load(const std::string& iniPath) {
    StationConfig c;
    c.iniPath = iniPath;
    const settings::IniSettings ini(iniPath);
    c.lane = LaneCalibration::load(ini);
    // Left and right share one TCP port key and differ by address; the front has its own port key.
    c.left = link(ini, SettingId::ScannerIPLeft, SettingId::ScannerPort, SettingId::SerialPortLeft);
    c.right =
        link(ini, SettingId::ScannerIPRight, SettingId::ScannerPort, SettingId::SerialPortRight);
    c.front = link(ini, SettingId::ScannerIPFront, SettingId::FrontScannerPort,
                   SettingId::SerialPortFront);
    c.sideProtocol = ini.text(SettingId::SideProtocol);
    c.frontModel = ini.number(SettingId::FrontScannerModel);
    c.pinSensor = {ini.number(SettingId::PinSensorPort), ini.number(SettingId::PinSensorBaudrate)};
    // Only the port is assigned, so the baud rate stays at the member's initial 9600.
    c.lightCurtain.port = ini.number(SettingId::PinDistanceComPort);
    c.curtainRayBytes = ini.number(SettingId::CurtainRayBytes);
    // The limit is a real number ("1389.5").
    c.speedLimit = static_cast<float>(ini.real(SettingId::LimitVelocity));
    c.sickPassword = ini.text(SettingId::SickPassword);
    // Read as a real number and truncated, as the RSL 430's link does.
    c.rslRangeEnd = static_cast<int>(ini.real(SettingId::FrontEnd, settings::Reader::Rsl430));
    return c;
}

} // namespace engine
