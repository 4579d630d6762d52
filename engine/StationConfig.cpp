#include "engine/StationConfig.h"

#include "platform/IniFile.h"

#include <QSettings>

namespace engine {

namespace {

ScannerLinkConfig link(const platform::IniFile& ini, const char* addressKey,
                       const char* defaultAddress, const char* portKey, int defaultPort,
                       const char* serialKey, const char* defaultSerial) {
    ScannerLinkConfig c;
    c.serial = ini.readString("Connection", "Type", "TCP") == "SERIAL";
    c.address = ini.readString("TCP", addressKey, defaultAddress);
    c.port = static_cast<std::uint16_t>(ini.readInt("TCP", portKey, defaultPort));
    c.serialPort = ini.readString("Serial", serialKey, defaultSerial);
    c.baudRate = ini.readInt("Serial", "Baudrate", 57600);
    return c;
}

} // namespace

StationConfig StationConfig::load(const std::string& iniPath) {
    StationConfig c;
    c.iniPath = iniPath;
    const platform::IniFile ini(iniPath);
    c.lane = LaneCalibration::load(ini);
    c.left = link(ini, "IPLeft", "192.168.60.3", "Port", 9008, "ComPortLeft", "COM1");
    c.right = link(ini, "IPRight", "192.168.60.4", "Port", 9008, "ComPortRight", "COM1");
    c.front = link(ini, "IPFront", "192.168.60.5", "FrontPort", 2111, "ComPortFront", "COM15");
    c.sideProtocol = ini.readString("Connection", "Protocol", "BINARY");
    c.frontModel = ini.readInt("LidarType", "Front", 0);
    c.pinSensor = {ini.readInt("ODS", "ComPort", 2), ini.readInt("ODS", "Baudrate", 115200)};
    c.lightCurtain = {ini.readInt("CML", "ComPort", 7), 9600};
    c.curtainRayBytes = ini.readInt("CML", "NumberOfRay", 12);
    // The limit is a real number; the Qt ini reader takes it as written ("1389.5").
    const QSettings qtIni(QString::fromStdString(iniPath), QSettings::IniFormat);
    c.speedLimit = qtIni.value("LED/LimitVelocity", "1389").toString().toFloat();
    c.sickPassword = ini.readString("LidarType", "SickPassword", c.sickPassword);
    // Read as a real number and truncated, as the RSL 430's link does.
    c.rslRangeEnd = static_cast<int>(qtIni.value("Calibration/FrontEnd", "885").toString().toDouble());
    return c;
}

} // namespace engine
