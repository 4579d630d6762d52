#include "tools/lanesim/LaneConfig.h"

#include "platform/IniFile.h"
#include "tools/lanesim/ScannerModel.h"

#include <filesystem>

namespace lanesim {
namespace {

bool windowFits(const engine::BeamWindow& window) {
    return window.start >= 0 && window.start < window.end &&
           window.end + window.rotate <= kRod4Steps && window.start + window.rotate >= 0;
}

// Section Calibration as the station's ini file holds it, with the station's defaults for a key
// it lacks; read here rather than through the station's own reader, so that the lane the
// simulator builds does not depend on the code under test.
engine::LaneCalibration readCalibration(const platform::IniFile& ini) {
    auto get = [&](const char* key, int def) { return ini.readInt("Calibration", key, def); };
    auto window = [&](engine::BeamWindow& w, const char* start, int s, const char* end, int e, const char* rotate) {
        w.setEnd(get(end, e));
        w.setStart(get(start, s));
        w.setRotate(get(rotate, 0));
    };
    engine::LaneCalibration c;
    c.left.height = get("HeightLeft", 3200);
    c.left.offset = get("OffsetLeft", -1708);
    window(c.left, "LeftStart", 265, "LeftEnd", 500, "LeftRotate");
    c.right.height = get("HeightRight", 3200);
    c.right.offset = get("OffsetRight", 1708);
    window(c.right, "RightStart", 265, "RightEnd", 500, "RightRotate");
    c.front.height = get("HeightFront", 3200);
    window(c.front, "FrontStart", 280, "FrontEnd", 500, "FrontRotate");
    c.front.depthX = get("FrontX", 5500);
    c.front.depthY = get("FrontY", 1900);
    c.front.front2Start = get("Front2Start", 30000);
    c.front.filterNum = get("FrontFilterNum", 3);
    c.measureStart = get("MeasureStart", 0);
    return c;
}

} // namespace

std::optional<LaneConfig> loadLaneConfig(const std::string& iniPath, std::string* error) {
    auto fail = [&](const std::string& message) -> std::optional<LaneConfig> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    // The profile reader quietly yields defaults for a missing file; a simulator run against a
    // mistyped path must not silently use a lane nobody configured.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(iniPath, ec))
        return fail("lane ini file " + iniPath + " does not exist");

    const platform::IniFile ini(iniPath);
    LaneConfig lane;
    lane.calibration = readCalibration(ini);
    auto& cal = lane.calibration;
    const int front = ini.readInt("LidarType", "Front", 0);
    if (front == static_cast<int>(FrontScannerKind::SickLms) || front == static_cast<int>(FrontScannerKind::Rsl430)) {
        lane.frontKind = static_cast<FrontScannerKind>(front);
        // FrontStart..FrontEnd then describe the sensor's own window (an RSL 430 counts in 0.1
        // degree steps); the ROD4 model the simulator also keeps gets its usual window.
        if (!windowFits(cal.front)) {
            cal.front.setEnd(514);
            cal.front.setStart(280);
            cal.front.setRotate(0);
        }
    }
    lane.sickPassword = ini.readString("LidarType", "SickPassword", lane.sickPassword);
    const int scale = ini.readInt("LaneSim", "SickScaleFactor", 2);
    if (scale != 1 && scale != 2)
        return fail(iniPath + ": LaneSim/SickScaleFactor must be 1 or 2");
    lane.sickDoubledScale = scale == 2;
    lane.rslStationAddress = ini.readString("LaneSim", "RslStationAddress", lane.rslStationAddress);
    if (!windowFits(cal.left) || !windowFits(cal.right) || !windowFits(cal.front))
        return fail(iniPath + ": a beam window (Start, End, Rotate) lies outside beams 0..528");
    if (cal.front.depthY == 0)
        return fail(iniPath + ": FrontY must not be 0");
    if (cal.front.front2Start <= 0)
        return fail(iniPath + ": Front2Start must be positive");

    StaticLane& walls = lane.surroundings;
    walls.wallDistance = ini.readInt("LaneSim", "WallDistance", walls.wallDistance);
    walls.wallHeight = ini.readInt("LaneSim", "WallHeight", walls.wallHeight);
    walls.wallThickness = ini.readInt("LaneSim", "WallThickness", walls.wallThickness);
    lane.scannerReach = ini.readInt("LaneSim", "ScannerReach", static_cast<int>(lane.scannerReach));
    if (walls.wallDistance <= 0 || walls.wallHeight <= 0 || walls.wallThickness <= 0 ||
        lane.scannerReach <= 0)
        return fail(iniPath + ": section LaneSim values must be positive");
    LightCurtainConfig& curtain = lane.curtain;
    curtain.bottom = ini.readInt("LaneSim", "CurtainBottom", curtain.bottom);
    curtain.pitch = ini.readInt("LaneSim", "CurtainPitch", curtain.pitch);
    curtain.beams = ini.readInt("LaneSim", "CurtainBeams", curtain.beams);
    if (curtain.pitch <= 0 || curtain.beams <= 0 || curtain.beams % 8 != 0 || curtain.beams > 1024)
        return fail(iniPath + ": the light curtain needs a positive pitch and 8 to 1024 beams in whole bytes");
    return lane;
}

} // namespace lanesim
