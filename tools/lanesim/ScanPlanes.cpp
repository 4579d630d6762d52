#include "tools/lanesim/ScanPlanes.h"

#include "tools/lanesim/ScannerModel.h"

#include <cmath>

namespace lanesim {

std::vector<Ray> sideBeamRays(bool isLeft, const engine::ScannerCalibration& cal) {
    std::vector<Ray> rays;
    rays.reserve(cal.count > 0 ? cal.count : 0);
    for (int k = 0; k < cal.count; ++k) {
        // The scanner hangs at x = -Offset; step 14 points away from the lane (+x on the left,
        // -x on the right), the scan turning down through the vertical and across the lane.
        const double angle = rod4StepAngle(cal.start + k + cal.rotate);
        const double c = std::cos(angle);
        rays.push_back({static_cast<double>(-cal.offset), static_cast<double>(cal.height),
                        isLeft ? c : -c, -std::sin(angle)});
    }
    return rays;
}

std::vector<Ray> frontBeamRays(const engine::FrontCalibration& cal) {
    std::vector<Ray> rays;
    rays.reserve(cal.count > 0 ? cal.count : 0);
    for (int k = 0; k < cal.count; ++k) {
        // Step 14 points away from the arriving vehicles; the scan turns down and towards them.
        const double angle = rod4StepAngle(cal.start + k + cal.rotate);
        rays.push_back({0.0, static_cast<double>(cal.height), -std::cos(angle), -std::sin(angle)});
    }
    return rays;
}

void appendSideSection(std::span<const Box> boxes, double zCut, double lateralOffset,
                       std::vector<PlaneRect>& out) {
    for (const Box& box : boxes) {
        // Half-open in z, so a plane exactly between two boxes meets only the rear one.
        if (zCut < box.z.min || zCut >= box.z.max)
            continue;
        out.push_back({box.x.min + lateralOffset, box.x.max + lateralOffset,
                       static_cast<double>(box.y.min), static_cast<double>(box.y.max)});
    }
}

void appendFrontSection(std::span<const Box> boxes, double frontPosition, double lateralOffset,
                        std::vector<PlaneRect>& out) {
    for (const Box& box : boxes) {
        if (box.x.min + lateralOffset > 0 || box.x.max + lateralOffset < 0)
            continue;
        out.push_back({frontPosition + box.z.min, frontPosition + box.z.max,
                       static_cast<double>(box.y.min), static_cast<double>(box.y.max)});
    }
}

void appendSideWalls(const StaticLane& lane, std::vector<PlaneRect>& out) {
    const double inner = lane.wallDistance;
    const double outer = inner + lane.wallThickness;
    const double top = lane.wallHeight;
    out.push_back({inner, outer, 0.0, top});
    out.push_back({-outer, -inner, 0.0, top});
}

} // namespace lanesim
