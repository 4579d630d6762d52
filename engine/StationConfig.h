#pragma once

// Everything the engine and its units are configured with, loaded once and handed down: the
// calibration, how each scanner is reached, the front scanner's model, the limits and where
// the pictures go. Nothing below the window reads the ini file on its own.

#include "engine/Calibration.h"
#include "engine/States.h"

#include <cstdint>
#include <string>

namespace engine {

// The station's device and calibration file, in the working directory.
inline constexpr const char* kStationIniFile = "RAZ4odevIzaruv.ini";

// How one scanner is reached: TCP address and port, or a serial line.
struct ScannerLinkConfig {
    bool serial = false;        // section Connection, Type "SERIAL"
    std::string address;        // dotted IPv4
    std::uint16_t port = 0;     // TCP
    std::string serialPort;     // "COMn" or a device path
    int baudRate = 57600;       // section Serial, Baudrate
};

// A serial instrument's port number (mapped to a device in section SerialDevices) and speed.
struct InstrumentPortConfig {
    int port = 1;
    int baudRate = 9600;
};

struct StationConfig {
    std::string iniPath = kStationIniFile;

    // Section Calibration, with the engine's defaults. The calibration page has defaults of
    // its own for the same keys (they describe a freshly mounted lane); these apply wherever
    // the station reads a key the file does not have.
    LaneCalibration lane = LaneCalibration::defaults();

    ScannerLinkConfig left;
    ScannerLinkConfig right;
    ScannerLinkConfig front;
    // Section Connection, Protocol: "ASCII_POLAR", "ASCII_CARTESIAN" or "BINARY" (default).
    std::string sideProtocol = "BINARY";
    // Section LidarType, Front, as written (values outside the known models select no scanner).
    int frontModel = static_cast<int>(FrontModel::Rod4);
    // Section LidarType, SickPassword: the access password a SICK front scanner (model 2) is
    // logged in with, eight hex digits as the scanner expects them. Never logged.
    std::string sickPassword = "9C1B03DE";
    // Section Calibration, FrontEnd, as an RSL 430 front scanner (model 3) reads it: one past its
    // last point in 0.1 degree steps from the vertical, default 885 (the ROD4's window keeps the
    // engine's default).
    int rslRangeEnd = 885;

    float speedLimit = 1389; // mm/s, LED/LimitVelocity (5 km/h)

    // The pin-position distance sensor (section ODS) and the light curtain (section CML).
    InstrumentPortConfig pinSensor{2, 115200};
    InstrumentPortConfig lightCurtain{7, 9600};
    int curtainRayBytes = 12; // CML NumberOfRay: bytes of beam data per curtain frame

    // From the station's settings store ("V1.0/..."); the defaults apply without one.
    std::string localAddress = "127.0.0.1"; // LocalIP, the station's own address
    std::string pictureDirectory = "VMTemp"; // ImagePath: model and camera pictures
    std::string archiveDirectory = "DataImages"; // ArchivePath: saved pictures

    // Reads the ini file's sections Calibration, TCP, Serial, Connection, LidarType, LED, ODS and
    // CML;
    // a missing file gives the defaults throughout.
    static StationConfig load(const std::string& iniPath = kStationIniFile);

    bool frontIs(FrontModel model) const { return frontModel == static_cast<int>(model); }
};

} // namespace engine
