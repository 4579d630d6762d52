#pragma once

// Everything the engine and its units are configured with, loaded once and handed down: the
// calibration, how each scanner is reached, the front scanner's model, the limits and where
// the pictures go. Nothing below the window reads the ini file on its own.

#include "engine/Calibration.h"
#include "engine/States.h"
#include "settings/Setting.h"
#include "settings/Stores.h"

#include <cstdint>
#include <string>

namespace engine {

// How one scanner is reached: TCP address and port, or a serial line.
struct ScannerLinkConfig {
    bool serial = false;    // section Connection, Type "SERIAL"
    std::string address;    // dotted IPv4
    std::uint16_t port = 0; // TCP
    std::string serialPort; // "COMn" or a device path
    int baudRate = settings::declaredInt(settings::SettingId::SerialBaudrate);
};

// A serial instrument's port number (mapped to a device in section SerialDevices) and speed.
struct InstrumentPortConfig {
    int port = 1;
    int baudRate = 9600;
};

struct StationConfig {
    std::string iniPath = settings::kStationIniFile;

    // Section Calibration, with the engine's defaults. The calibration page has defaults of
    // its own for the same keys (they describe a freshly mounted lane); these apply wherever
    // the station reads a key the file does not have.
    LaneCalibration lane = LaneCalibration::defaults();

    ScannerLinkConfig left;
    ScannerLinkConfig right;
    ScannerLinkConfig front;
    // Section Connection, Protocol: "ASCII_POLAR", "ASCII_CARTESIAN" or "BINARY".
    std::string sideProtocol = settings::declaredText(settings::SettingId::SideProtocol);
    // Section LidarType, Front, as written (values outside the known models select no scanner).
    int frontModel = static_cast<int>(FrontModel::Rod4);
    // Section LidarType, SickPassword: the access password a SICK front scanner (model 2) is
    // logged in with, eight hex digits as the scanner expects them. Never logged.
    std::string sickPassword = settings::declaredText(settings::SettingId::SickPassword);
    // Section Calibration, FrontEnd, as an RSL 430 front scanner (model 3) reads it: one past its
    // last point in 0.1 degree steps from the vertical (the ROD4's window keeps the engine's
    // default).
    int rslRangeEnd =
        settings::declaredInt(settings::SettingId::FrontEnd, settings::Reader::Rsl430);

    // mm/s, LED/LimitVelocity (1389: 5 km/h)
    float speedLimit =
        static_cast<float>(settings::declaredReal(settings::SettingId::LimitVelocity));

    // The pin-position distance sensor (section ODS) and the light curtain (section CML).
    InstrumentPortConfig pinSensor{settings::declaredInt(settings::SettingId::PinSensorPort),
                                   settings::declaredInt(settings::SettingId::PinSensorBaudrate)};
    // The light curtain always runs at 9600 Bd.
    InstrumentPortConfig lightCurtain{
        settings::declaredInt(settings::SettingId::PinDistanceComPort), 9600};
    // CML NumberOfRay: bytes of beam data per curtain frame
    int curtainRayBytes = settings::declaredInt(settings::SettingId::CurtainRayBytes);

    // From the station's settings store; the defaults apply without one: the station's own
    // address, where the model and camera pictures go, where saved pictures are kept.
    std::string localAddress = settings::declaredText(settings::SettingId::LocalIP);
    std::string pictureDirectory = settings::declaredText(settings::SettingId::ImagePath);
    std::string archiveDirectory = settings::declaredText(settings::SettingId::ArchivePath);

    // Reads the ini file's sections Calibration, TCP, Serial, Connection, LidarType, LED, ODS and
    // CML; a missing file gives the defaults throughout.
    static StationConfig load(const std::string& iniPath = settings::kStationIniFile);

    bool frontIs(FrontModel model) const { return frontModel == static_cast<int>(model); }
};

} // namespace engine
