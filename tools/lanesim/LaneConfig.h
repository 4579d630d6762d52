#pragma once

#include "engine/Calibration.h"
#include "tools/lanesim/FrontSensors.h"

#include <optional>
#include <string>

namespace lanesim {

// The fixed surroundings of the lane that the scanners see when it is empty.
struct StaticLane {
    int wallDistance = 3000; // mm, |x| of the inner face of the gantry walls beside the lane
    int wallHeight = 6000;   // mm
    int wallThickness = 400; // mm
};

// A light curtain standing across the lane in the side scanners' plane: beams at heights
// bottom + pitch * i, i = 0..beams-1, from one side of the lane to the other. Placed at the
// height of a tractor's fifth wheel, it sees the coupling as a short stretch in which every
// beam is interrupted.
struct LightCurtainConfig {
    int bottom = 1060; // mm, height of beam 0
    int pitch = 1;     // mm between two beams
    int beams = 96;    // a multiple of 8: the curtain sends its pattern as bytes
};

// Where the scanners stand and what surrounds them. The scanners are placed by the same
// calibration keys the station reads, so the simulator and the station agree by construction.
struct LaneConfig {
    engine::LaneCalibration calibration;
    StaticLane surroundings;
    double scannerReach = 65000; // mm; a surface farther away gives no echo
    LightCurtainConfig curtain;
    // Section LidarType, Front: the front scanner the station expects (0 ROD4, 2 SICK LMS, 3 RSL
    // 430; anything else is served as a ROD4).
    FrontScannerKind frontKind = FrontScannerKind::Rod4;
    // A SICK front scanner's access password (LidarType/SickPassword, as the station reads it) and
    // whether it sends its distances with scale factor 2 (LaneSim/SickScaleFactor, 1 or 2).
    std::string sickPassword = "9C1B03DE";
    bool sickDoubledScale = true;
    // Where an RSL 430 sends its datagrams: LaneSim/RslStationAddress (the station's own address,
    // default 127.0.0.1) and TCP/FrontPort.
    std::string rslStationAddress = "127.0.0.1";
};

// Reads section Calibration like the station, plus the optional simulator-only section LaneSim
// (WallDistance, WallHeight, WallThickness, ScannerReach, CurtainBottom, CurtainPitch,
// CurtainBeams) that the station ignores.
// nullopt when the file does not exist or a window lies outside the beam tables.
std::optional<LaneConfig> loadLaneConfig(const std::string& iniPath, std::string* error = nullptr);

} // namespace lanesim
