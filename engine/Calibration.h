#pragma once

#include "engine/Types.h"

#include <string>
#include <string_view>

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
    // LengthEdgeFit 1 (the default): the length's ends half a scan beyond the outer profiles on
    // fitted lane positions (LengthEnds::FittedEdges); 0: the plain span of the outer profiles.
    bool lengthEdgeFit = true;

    static LaneCalibration defaults();
    static LaneCalibration load(const platform::PrivateProfile& ini);

    // Sets the value of one key of section Calibration (its name without the section, as the
    // calibration page edits it: "HeightLeft", "FrontEnd", ...), keeping each window's count in
    // step. False for a name that is not one of the page's eighteen.
    bool set(std::string_view key, int value);
};

} // namespace engine
