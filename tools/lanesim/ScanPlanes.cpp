#include "tools/lanesim/ScanPlanes.h"

#include "engine/Geometry.h"

namespace lanesim {

std::vector<Ray> sideBeamRays(bool isLeft, const engine::ScannerCalibration& cal) {
    std::vector<Ray> rays;
    rays.reserve(cal.count > 0 ? cal.count : 0);
    for (int k = 0; k < cal.count; ++k) {
        const int beam = cal.start + k + cal.rotate;
        const double c = engine::beamCos(beam);
        rays.push_back({static_cast<double>(-cal.offset), static_cast<double>(cal.height),
                        isLeft ? c : -c, -engine::beamSin(beam)});
    }
    return rays;
}

std::vector<Ray> frontBeamRays(const engine::FrontCalibration& cal) {
    std::vector<Ray> rays;
    rays.reserve(cal.count > 0 ? cal.count : 0);
    for (int k = 0; k < cal.count; ++k) {
        const int beam = cal.start + k + cal.rotate;
        rays.push_back(
            {0.0, static_cast<double>(cal.height), -engine::beamCos(beam), -engine::beamSin(beam)});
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
