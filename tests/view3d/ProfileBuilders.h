#pragma once

#include "engine/Types.h"

#include <initializer_list>

namespace view3d::testing {

inline engine::SideProfile
profileAt(int distance, std::initializer_list<engine::OutlinePoint> points, bool isLeft = true) {
    engine::SideProfile profile;
    profile.isLeft = isLeft;
    profile.distance = distance;
    profile.points = points;
    return profile;
}

// count profiles from firstDistance in steps of step (mm), one point each at (distance, 1000).
inline engine::ProfileList passage(int count, int firstDistance, int step) {
    engine::ProfileList list;
    for (int i = 0; i < count; ++i) {
        const int d = firstDistance + i * step;
        list.push_back(profileAt(d, {{double(d), 1000}}));
    }
    return list;
}

} // namespace view3d::testing
