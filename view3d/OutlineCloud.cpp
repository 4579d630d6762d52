/*
 * Copies a passage into one list, left profiles before right, and turns such a list into scene
 * points centred along z. cloudPoints takes its zero from cloudReference, which relies on the list
 * order.
 */
#include "view3d/OutlineCloud.h"

#include <cmath>

namespace view3d {

namespace {
void appendTruncated(engine::ProfileList& into, const engine::ProfileList& from) {
    for (const engine::SideProfile& profile : from) {
        engine::SideProfile copy = profile;
        for (engine::OutlinePoint& point : copy.points) {
            // Truncation goes towards zero on both sides: 12.7 becomes 12 and -12.7 becomes -12.
            point.x = std::trunc(point.x);
            point.y = std::trunc(point.y);
        }
        into.push_back(std::move(copy));
    }
}
} // namespace

engine::ProfileList copiedProfiles(const engine::ProfileList& left,
                                   const engine::ProfileList& right) {
    engine::ProfileList copies;
    copies.reserve(left.size() + right.size());
    appendTruncated(copies, left);
    appendTruncated(copies, right);
    return copies;
}

float cloudReference(const engine::ProfileList& profiles) {
    if (profiles.empty())
        return 0;
    // In a joined list these are the first left and the last right profile. Distances 2000 and
    // 10000 give 10000 + (2000 - 10000) / 2 = 6000, so those profiles land at z -4000 and 4000.
    const auto first = static_cast<float>(profiles.front().distance);
    const auto last = static_cast<float>(profiles.back().distance);
    return last + (first - last) / 2;
}

std::vector<QVector3D> cloudPoints(const engine::ProfileList& profiles) {
    std::vector<QVector3D> points;
    // The limit counts both sides together: three left and three right profiles are enough.
    if (profiles.size() < kMinCloudProfiles)
        return points;
    const float reference = cloudReference(profiles);
    for (const engine::SideProfile& profile : profiles) {
        const float z = static_cast<float>(profile.distance) - reference;
        for (const engine::OutlinePoint& point : profile.points)
            points.emplace_back(static_cast<float>(point.x), static_cast<float>(point.y), z);
    }
    return points;
}

} // namespace view3d
