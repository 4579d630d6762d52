#pragma once

// Ray casting in one vertical scan plane: u is the plane's horizontal axis, y the height above
// the ground, both in mm. Every scan plane stands on the ground y = 0.

#include <limits>
#include <span>

namespace lanesim {

// A solid rectangle of a scan plane (a box cut by the plane).
struct PlaneRect {
    double u0 = 0;
    double u1 = 0;
    double y0 = 0;
    double y1 = 0;
};

// A beam: origin and unit direction.
struct Ray {
    double u = 0;
    double y = 0;
    double du = 0;
    double dy = 0;
};

inline constexpr double kNoHit = std::numeric_limits<double>::infinity();

// Distance along the ray to the first rectangle or to the ground; kNoHit when the ray meets
// neither. A ray starting inside a rectangle hits it at 0.
double castRay(const Ray& ray, std::span<const PlaneRect> rects);

} // namespace lanesim
