/*
 * Turns a telegram into one range per beam, and the beams marked as object into the side's
 * cross-section. Both functions work by window index, so the order and number of beams must
 * survive the steps between them.
 */
#include "devices/units/SideScanWork.h"

#include "engine/Geometry.h"
#include "engine/ProfileMeasures.h"

#include <algorithm>
#include <cmath>

namespace devices {

bool rangesFromTelegram(std::string_view telegram, int count, bool cartesian,
                        Leuze::ROD4::ROD4Scan& scratch, std::vector<std::uint16_t>& ranges) {
    if (!Leuze::ROD4::parseMeasurement(telegram, count, cartesian, scratch))
        return false;
    ranges.resize(scratch.points.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const auto& p = scratch.points[i];
        const double range = cartesian ? std::sqrt(double(p.first) * p.first + double(p.second) * p.second)
                                       : static_cast<double>(p.first);
        // Clamping comes before the narrowing: 70000 becomes 65535, where a bare cast would wrap
        // it to 4464.
        ranges[i] = static_cast<std::uint16_t>(std::clamp(std::lround(range), 0L, 65535L));
    }
    return true;
}

void buildLiveProfile(std::span<const engine::ScanPoint> points, bool isLeft,
                      const engine::ScannerCalibration& cal, int distance, double timeStamp,
                      engine::SideProfile& profile) {
    engine::ProfileBuilder builder(profile, isLeft);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Skipped beams still advance i, since sideLivePoint() needs the beam's index in the whole
        // window, not its rank among the object beams.
        if (!points[i].isObject)
            continue;
        const engine::LanePoint p = engine::sideLivePoint(isLeft, cal, static_cast<int>(i), points[i].range);
        builder.add(p.x, p.y);
    }
    builder.finish();
    profile.distance = distance;
    profile.timeStamp = timeStamp;
}

} // namespace devices
