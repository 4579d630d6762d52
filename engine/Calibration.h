#pragma once

#include "engine/Types.h"

#include <string>

namespace platform {
class PrivateProfile;
}

namespace engine {

// Every calibration key of section "Calibration", with the engine's defaults for missing keys.
struct LaneCalibration {
    ScannerCalibration left;
    ScannerCalibration right;
    FrontCalibration front;
    int measureStart = 0; // 1: lenient side object count, no mirror trimming
    // RobustOutline 1: width and height from extremes confirmed by neighbouring profiles
    // (OutlineExtreme::ConfirmedByNeighbours) instead of the highest single point.
    bool robustOutline = false;

    static LaneCalibration defaults();
    static LaneCalibration load(const platform::PrivateProfile& ini);
};

} // namespace engine
