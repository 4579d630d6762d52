#pragma once

// Small scenes for the engine tests: a side scanner of a given calibration looking at the
// ground and at rectangles of a vehicle cross-section, ranges computed exactly.

#include "engine/Geometry.h"
#include "engine/Types.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace fixture {

struct Rect {
    double x0, x1; // mm lateral
    double y0, y1; // mm height
};

inline engine::ScannerCalibration leftCalibration() {
    engine::ScannerCalibration cal;
    cal.height = 3200;
    cal.offset = -1708;
    cal.setEnd(500);
    cal.setStart(265);
    return cal;
}

inline engine::ScannerCalibration rightCalibration() {
    auto cal = leftCalibration();
    cal.offset = 1708;
    return cal;
}

// Range of window beam k to the nearest of the ground and the rectangles.
inline double castBeam(bool isLeft, const engine::ScannerCalibration& cal, int k,
                       const std::vector<Rect>& rects) {
    const int beam = cal.start + k;
    const double dx = (isLeft ? 1.0 : -1.0) * engine::beamCos(beam);
    const double dy = -engine::beamSin(beam);
    const double sx = -cal.offset;
    const double sy = cal.height;
    double best = dy < 0 ? sy / -dy : std::numeric_limits<double>::infinity();
    for (const Rect& r : rects) {
        // Slab intersection of the ray with the rectangle.
        double tmin = 0, tmax = std::numeric_limits<double>::infinity();
        auto slab = [&](double s, double d, double lo, double hi) {
            if (std::fabs(d) < 1e-12)
                return s >= lo && s <= hi;
            double a = (lo - s) / d, b = (hi - s) / d;
            if (a > b)
                std::swap(a, b);
            tmin = std::max(tmin, a);
            tmax = std::min(tmax, b);
            return tmin <= tmax;
        };
        if (slab(sx, dx, r.x0, r.x1) && slab(sy, dy, r.y0, r.y1))
            best = std::min(best, tmin);
    }
    return best;
}

inline std::vector<std::uint16_t> scan(bool isLeft, const engine::ScannerCalibration& cal,
                                       const std::vector<Rect>& rects) {
    std::vector<std::uint16_t> ranges(cal.count);
    for (int k = 0; k < cal.count; ++k)
        ranges[k] = static_cast<std::uint16_t>(std::min(65535.0, std::round(castBeam(isLeft, cal, k, rects))));
    return ranges;
}

inline std::vector<int> background(bool isLeft, const engine::ScannerCalibration& cal) {
    auto ranges = scan(isLeft, cal, {});
    return {ranges.begin(), ranges.end()};
}

inline std::vector<engine::ScanPoint> points(const std::vector<std::uint16_t>& ranges) {
    std::vector<engine::ScanPoint> p(ranges.size());
    for (size_t i = 0; i < ranges.size(); ++i)
        p[i].range = ranges[i];
    return p;
}

inline int objectCount(const std::vector<engine::ScanPoint>& p) {
    return static_cast<int>(std::count_if(p.begin(), p.end(), [](const auto& s) { return s.isObject; }));
}

// A van body 2000 mm wide and 2600 mm high on the lane centre.
inline std::vector<Rect> vanBody() { return {{-1000, 1000, 400, 2600}}; }

} // namespace fixture
