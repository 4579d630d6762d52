#include "engine/Calibration.h"

#include "platform/IniFile.h"

namespace engine {
namespace {
constexpr const char* kSection = "Calibration";

void loadWindow(const platform::IniFile& ini, BeamWindow& window, const char* startKey,
                int startDefault, const char* endKey, int endDefault, const char* rotateKey) {
    window.setEnd(ini.readInt(kSection, endKey, endDefault));
    window.setStart(ini.readInt(kSection, startKey, startDefault));
    window.setRotate(ini.readInt(kSection, rotateKey, 0));
}
} // namespace

LaneCalibration LaneCalibration::defaults() {
    LaneCalibration lane;
    lane.left.height = 3200;
    lane.left.offset = -1708;
    lane.left.setEnd(500);
    lane.left.setStart(265);
    lane.right = lane.left;
    lane.right.offset = 1708;
    lane.front.height = 3200;
    lane.front.setEnd(500);
    lane.front.setStart(280);
    lane.front.depthX = 5500;
    lane.front.depthY = 1900;
    lane.front.front2Start = 30000;
    lane.front.filterNum = 3;
    return lane;
}

LaneCalibration LaneCalibration::load(const platform::IniFile& ini) {
    LaneCalibration lane = defaults();
    lane.left.height = ini.readInt(kSection, "HeightLeft", lane.left.height);
    lane.left.offset = ini.readInt(kSection, "OffsetLeft", lane.left.offset);
    loadWindow(ini, lane.left, "LeftStart", 265, "LeftEnd", 500, "LeftRotate");
    lane.right.height = ini.readInt(kSection, "HeightRight", lane.right.height);
    lane.right.offset = ini.readInt(kSection, "OffsetRight", lane.right.offset);
    loadWindow(ini, lane.right, "RightStart", 265, "RightEnd", 500, "RightRotate");

    lane.front.height = ini.readInt(kSection, "HeightFront", lane.front.height);
    loadWindow(ini, lane.front, "FrontStart", 280, "FrontEnd", 500, "FrontRotate");
    lane.front.depthX = ini.readInt(kSection, "FrontX", lane.front.depthX);
    lane.front.depthY = ini.readInt(kSection, "FrontY", lane.front.depthY);
    lane.front.front2Start = ini.readInt(kSection, "Front2Start", lane.front.front2Start);
    lane.front.filterNum = ini.readInt(kSection, "FrontFilterNum", lane.front.filterNum);
    lane.measureStart = ini.readInt(kSection, "MeasureStart", 0);
    auto option = [&](const char* key, int defaultValue) {
        const int value = ini.readInt(kSection, key, defaultValue);
        return value >= 0 && value <= 2 ? value : defaultValue;
    };
    lane.robustOutline = option("RobustOutline", kDefaultRobustOutline);
    lane.lengthEdgeFit = option("LengthEdgeFit", kDefaultLengthEdgeFit);
    return lane;
}

bool LaneCalibration::set(std::string_view key, int value) {
    struct Window {
        const char* prefix;
        BeamWindow* window;
    };
    for (const Window w : {Window{"Left", &left}, Window{"Right", &right}, Window{"Front", &front}}) {
        const std::string prefix = w.prefix;
        if (key == prefix + "Start")
            w.window->setStart(value);
        else if (key == prefix + "End")
            w.window->setEnd(value);
        else if (key == prefix + "Rotate")
            w.window->setRotate(value);
        else
            continue;
        return true;
    }
    struct Number {
        const char* key;
        int* value;
    };
    for (const Number n : {Number{"HeightLeft", &left.height}, Number{"OffsetLeft", &left.offset},
                           Number{"HeightRight", &right.height}, Number{"OffsetRight", &right.offset},
                           Number{"HeightFront", &front.height}, Number{"FrontX", &front.depthX},
                           Number{"FrontY", &front.depthY}, Number{"Front2Start", &front.front2Start},
                           Number{"FrontFilterNum", &front.filterNum}}) {
        if (key == n.key) {
            *n.value = value;
            return true;
        }
    }
    return false;
}

} // namespace engine
