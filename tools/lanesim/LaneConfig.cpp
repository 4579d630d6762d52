#include "tools/lanesim/LaneConfig.h"

#include "engine/Geometry.h"
#include "platform/PrivateProfile.h"

#include <filesystem>

namespace lanesim {
namespace {

bool windowFits(const engine::BeamWindow& window) {
    return window.start >= 0 && window.start < window.end &&
           window.end + window.rotate <= engine::kBeamsPerScan && window.start + window.rotate >= 0;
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

    const platform::PrivateProfile ini(iniPath);
    LaneConfig lane;
    lane.calibration = engine::LaneCalibration::load(ini);
    const auto& cal = lane.calibration;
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
