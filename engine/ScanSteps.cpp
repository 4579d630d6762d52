/*
 * Turns one scan's ranges into what a measuring unit keeps: a side cross-section or the front lane
 * position. Neither step holds state of its own. The results live in objects the caller passes in
 * again with the next scan, so a scan that finds nothing leaves the last profile or distance
 * standing.
 */
#include "engine/ScanSteps.h"

#include "engine/Geometry.h"
#include "engine/ObjectDetection.h"
#include "engine/ProfileMeasures.h"

namespace engine {

bool takeSideScan(std::span<const std::uint16_t> ranges, const SideScanSetup& setup, int distance,
                  double timeStamp, std::vector<ScanPoint>& points, SideProfile& liveProfile) {
    // Fresh points clear the object marks of the previous scan, which the reused storage would
    // otherwise carry into this one.
    points.assign(ranges.size(), ScanPoint{});
    for (std::size_t i = 0; i < ranges.size(); ++i)
        points[i].range = ranges[i];
    const bool seen = detectSideObject(points, ObjectDetectionVariant::Live, setup.minimumObjectBeams, setup.isLeft,
                                       setup.calibration, setup.background, setup.backgroundReady);
    if (!seen)
        return false;
    // The live transform, with the rotation correction, of every object beam.
    ProfileBuilder builder(liveProfile, setup.isLeft);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!points[i].isObject)
            continue;
        const LanePoint p = sideLivePoint(setup.isLeft, setup.calibration, static_cast<int>(i), points[i].range);
        builder.add(p.x, p.y);
    }
    builder.finish();
    liveProfile.distance = distance;
    liveProfile.timeStamp = timeStamp;
    return true;
}

bool takeFrontScan(std::span<const std::uint16_t> ranges, const FrontCalibration& calibration,
                   std::span<const int> watchArea, FrontPosition& position) {
    // Moved before the detection, so a scan without a usable distance leaves both values equal:
    // 4900 then 5000 mm becomes 5000 and 5000.
    position.previousDistance = position.distance;
    position.measured = false;
    const FrontDetection detection = detectFrontObject(ranges, calibration, watchArea);
    if (!detection.found)
        return false;
    // A nearest point this close is a false detection: the last distance stands.
    if (detection.nearestDistance >= kFrontMinimumDistance) {
        position.distance = detection.nearestDistance;
        position.measured = true;
    }
    // Also reached when the point was too close: at 120 mm the result is true, but measured stays
    // false.
    return true;
}

} // namespace engine
