#pragma once

#include "engine/PassageData.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace fixture {

// A profile with its extremes and means filled as the record reader fills them.
inline engine::SideProfile profile(bool isLeft, int distance,
                                   const std::vector<std::pair<int, int>>& xy) {
    engine::SideProfile p;
    p.isLeft = isLeft;
    p.distance = distance;
    p.extremeX = isLeft ? -9999 : 9999;
    long long sum = 0;
    for (auto [x, y] : xy) {
        p.points.push_back({static_cast<double>(x), static_cast<double>(y)});
        p.extremeX = isLeft ? std::max(p.extremeX, x) : std::min(p.extremeX, x);
        p.maxHeight = std::max(p.maxHeight, y);
        sum += y;
    }
    if (xy.size() > 1)
        p.meanHeight = static_cast<int>(sum / static_cast<long long>(xy.size()));
    return p;
}

// A vertical side wall at lateral x from 500 up to top mm, one point every 100 mm.
inline std::vector<std::pair<int, int>> wall(int x, int top = 2500) {
    std::vector<std::pair<int, int>> xy;
    for (int y = 500; y <= top; y += 100)
        xy.push_back({x, y});
    return xy;
}

// Profiles of one side at distances from `first` stepping by `step` (negative: towards the
// front scanner), each with the given points.
inline engine::ProfileList run(bool isLeft, int count, int first, int step,
                               const std::vector<std::pair<int, int>>& xy) {
    engine::ProfileList list;
    for (int i = 0; i < count; ++i)
        list.push_back(profile(isLeft, first + i * step, xy));
    return list;
}

} // namespace fixture
