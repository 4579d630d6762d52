#include "devices/units/SideScanWork.h"

#include "engine/Geometry.h"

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
        ranges[i] = static_cast<std::uint16_t>(std::clamp(std::lround(range), 0L, 65535L));
    }
    return true;
}

void buildLiveProfile(std::span<const engine::ScanPoint> points, bool isLeft,
                      const engine::ScannerCalibration& cal, int distance, double timeStamp,
                      engine::SideProfile& profile) {
    profile.points.clear();
    profile.isLeft = isLeft;
    profile.extremeX = isLeft ? -9999 : 9999;
    profile.maxHeight = 0;
    profile.meanHeight = 0;
    long long heightSum = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!points[i].isObject)
            continue;
        const engine::LanePoint p = engine::sideLivePoint(isLeft, cal, static_cast<int>(i), points[i].range);
        profile.points.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
        profile.maxHeight = std::max(profile.maxHeight, p.y);
        profile.extremeX = isLeft ? std::max(profile.extremeX, p.x) : std::min(profile.extremeX, p.x);
        heightSum += p.y;
    }
    if (profile.points.size() > 1)
        profile.meanHeight = static_cast<int>(heightSum / static_cast<long long>(profile.points.size()));
    profile.distance = distance;
    profile.timeStamp = timeStamp;
}

} // namespace devices
