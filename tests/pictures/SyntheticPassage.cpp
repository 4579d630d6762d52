/*
 * Builds the passage of a box-shaped vehicle for tests. boxPassage steps along the lane and asks
 * crossSection for a left and a right outline at each distance, so both lists have the same size,
 * then derives the passage's length from the ends of the left list.
 */
#include "SyntheticPassage.h"

#include <algorithm>

namespace fixture {

namespace {

// Walks the outline of one side: up the wall at x = ±width/2, then across the roof to x = 0.
engine::SideProfile crossSection(const BoxVehicle& vehicle, bool isLeft, int distance) {
    engine::SideProfile profile;
    profile.isLeft = isLeft;
    profile.distance = distance;
    const double side = isLeft ? 1.0 : -1.0;
    const double halfWidth = vehicle.width / 2.0;
    const double outline = vehicle.height + halfWidth;
    // At least two points, or the division by count - 1 below would be by zero.
    const int count = std::max(vehicle.pointsPerProfile, 2);
    for (int k = 0; k < count; ++k) {
        // With height 3000 and width 2500 the outline is 4250 long; the last point has along =
        // 4250, which gives x = 0 and y = 3000.
        const double along = outline * k / (count - 1);
        const double x = along <= vehicle.height ? halfWidth : halfWidth - (along - vehicle.height);
        const double y = std::min(along, static_cast<double>(vehicle.height));
        profile.points.push_back({side * x + vehicle.lateralShift, y});
    }
    profile.extremeX = static_cast<int>(side * halfWidth) + vehicle.lateralShift;
    profile.maxHeight = vehicle.height;
    return profile;
}

} // namespace

engine::PassageData boxPassage(const BoxVehicle& vehicle) {
    engine::PassageData passage;
    const int steps = std::max(vehicle.profilesPerSide - 1, 1);
    for (int i = 0; i < vehicle.profilesPerSide; ++i) {
        // Multiplies before the integer division: with the defaults, i = 1 gives 20000 - 204 =
        // 19796 and i = 49 exactly 10000.
        const int distance = vehicle.firstDistance - vehicle.length * i / steps;
        passage.leftProfiles.push_back(crossSection(vehicle, true, distance));
        passage.rightProfiles.push_back(crossSection(vehicle, false, distance));
    }
    passage.length = passage.leftProfiles.empty()
                         ? -30000.0f
                         : static_cast<float>(passage.leftProfiles.front().distance -
                                              passage.leftProfiles.back().distance);
    passage.width = static_cast<float>(vehicle.width);
    passage.height = vehicle.profilesPerSide > 0 ? static_cast<float>(vehicle.height) : 0.0f;
    passage.imageName = "{3f2504e0-4f89-11d3-9a0c-0305e82c3301}";
    return passage;
}

} // namespace fixture
