#include "tools/lanesim/RayCast.h"

#include <algorithm>
#include <cmath>

namespace lanesim {
namespace {

// Narrows [tEnter, tExit] to where the ray lies between lo and hi along one axis.
bool clipSlab(double origin, double direction, double lo, double hi, double& tEnter,
              double& tExit) {
    // A ray parallel to the slab stays inside or outside it for its whole length.
    if (std::fabs(direction) < 1e-12)
        return origin >= lo && origin <= hi;
    double t0 = (lo - origin) / direction;
    double t1 = (hi - origin) / direction;
    if (t0 > t1)
        std::swap(t0, t1);
    tEnter = std::max(tEnter, t0);
    tExit = std::min(tExit, t1);
    return tEnter <= tExit;
}

double hitRect(const Ray& ray, const PlaneRect& rect) {
    double tEnter = 0;
    double tExit = kNoHit;
    if (!clipSlab(ray.u, ray.du, rect.u0, rect.u1, tEnter, tExit) ||
        !clipSlab(ray.y, ray.dy, rect.y0, rect.y1, tEnter, tExit))
        return kNoHit;
    return tEnter;
}

} // namespace

double castRay(const Ray& ray, std::span<const PlaneRect> rects) {
    double nearest = ray.dy < 0 ? ray.y / -ray.dy : kNoHit;
    for (const PlaneRect& rect : rects)
        nearest = std::min(nearest, hitRect(ray, rect));
    return nearest;
}

} // namespace lanesim
