#pragma once

#include "engine/Calibration.h"

#include <optional>
#include <string>

namespace lanesim {

// The fixed surroundings of the lane that the scanners see when it is empty.
struct StaticLane {
    int wallDistance = 3000; // mm, |x| of the inner face of the gantry walls beside the lane
    int wallHeight = 6000;   // mm
    int wallThickness = 400; // mm
};

// Where the scanners stand and what surrounds them. The scanners are placed by the same
// calibration keys the station reads, so the simulator and the station agree by construction.
struct LaneConfig {
    engine::LaneCalibration calibration;
    StaticLane surroundings;
    double scannerReach = 65000; // mm; a surface farther away gives no echo
};

// Reads section Calibration like the station, plus the optional simulator-only section LaneSim
// (WallDistance, WallHeight, WallThickness, ScannerReach) that the station ignores.
// nullopt when the file does not exist or a window lies outside the beam tables.
std::optional<LaneConfig> loadLaneConfig(const std::string& iniPath, std::string* error = nullptr);

} // namespace lanesim
