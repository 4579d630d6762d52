#pragma once

#include "engine/Types.h"

#include <string>
#include <string_view>

namespace platform {
class IniFile;
}

namespace engine {

// Every calibration key of section "Calibration", with the engine's defaults for missing keys.
struct LaneCalibration {
    ScannerCalibration left;
    ScannerCalibration right;
    FrontCalibration front;
    int measureStart = 0; // 1: lenient side object count, no mirror trimming
    // RobustOutline: how the width and height are taken (OutlineExtreme): 0 the highest single
    // point, 1 extremes confirmed by neighbouring profiles, 2 each profile's extreme from the
    // band of points that forms it. Any other value is the default.
    int robustOutline = kDefaultRobustOutline;
    // LengthEdgeFit: where the length's ends are taken (LengthEnds): 0 the plain span of the
    // outer profiles, 1 half a scan beyond them on fitted lane positions of the left side, 2 the
    // crossings bracketed by both sides. Any other value is the default.
    int lengthEdgeFit = kDefaultLengthEdgeFit;
    static constexpr int kDefaultRobustOutline = 2;
    static constexpr int kDefaultLengthEdgeFit = 2;

    static LaneCalibration defaults();
    static LaneCalibration load(const platform::IniFile& ini);

    // Sets the value of one key of section Calibration (its name without the section, as the
    // calibration page edits it: "HeightLeft", "FrontEnd", ...), keeping each window's count in
    // step. False for a name that is not one of the page's eighteen.
    bool set(std::string_view key, int value);
};

} // namespace engine
