#pragma once

#include "engine/Types.h"
#include "settings/Setting.h"

namespace settings {
class IniSettings;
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
    // band of points that forms it; the trailer bodies likewise, and with 1 or 2 the box
    // trailer's body start takes its rise over the travel the lane positions around it give.
    // Any other value is the default.
    int robustOutline = kDefaultRobustOutline;
    // LengthEdgeFit: where the length's ends are taken (LengthEnds): 0 the plain span of the
    // outer profiles, 1 half a scan beyond them on fitted lane positions of the left side, 2 the
    // crossings bracketed by both sides. Any other value is the default.
    int lengthEdgeFit = kDefaultLengthEdgeFit;
    static constexpr int kDefaultRobustOutline =
        settings::declaredInt(settings::SettingId::RobustOutline);
    static constexpr int kDefaultLengthEdgeFit =
        settings::declaredInt(settings::SettingId::LengthEdgeFit);

    static LaneCalibration defaults();
    static LaneCalibration load(const settings::IniSettings& ini);

    // Sets one of the calibration page's eighteen values, keeping each window's count in step.
    // False for a setting that is not one of them.
    bool set(settings::SettingId id, int value);
};

} // namespace engine
