#pragma once

// Small measures over cross-sections that several filters and analyses share.

#include "engine/Types.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace engine {

// How a side's list of profiles covers the lane: first and last lane position, the distance
// between them, the larger of the two, and whether the vehicle drove towards the front scanner.
struct Travel {
    int first = 0;
    int last = 0;
    int span = 0;
    int highest = 0;
    bool forward = false;
};

// The list must not be empty.
inline Travel travelOf(const ProfileList& list) {
    Travel t;
    t.first = list.front().distance;
    t.last = list.back().distance;
    t.span = std::abs(t.first - t.last);
    t.highest = std::max(t.first, t.last);
    t.forward = t.last < t.first;
    return t;
}

// Mean height of the profile's points lying strictly between two lateral positions (inside a
// cargo box: between its walls); nothing when no point lies there.
inline std::optional<double> meanHeightBetween(const SideProfile& profile, double xLow, double xHigh) {
    double sum = 0;
    int count = 0;
    for (const OutlinePoint& pt : profile.points)
        if (pt.x > xLow && pt.x < xHigh) {
            sum += pt.y;
            ++count;
        }
    if (count == 0)
        return std::nullopt;
    return sum / count;
}

// Fills a cross-section point by point: its extreme on its side, its highest and, once
// finished, its mean height (with two points or more).
class ProfileBuilder {
public:
    ProfileBuilder(SideProfile& profile, bool isLeft) : profile_(profile) {
        profile.points.clear();
        profile.isLeft = isLeft;
        profile.extremeX = isLeft ? -9999 : 9999;
        profile.maxHeight = 0;
        profile.meanHeight = 0;
    }
    // Inlined where a record's thousands of points go through it.
    [[gnu::always_inline]] void add(int x, int y) {
        profile_.points.push_back({static_cast<double>(x), static_cast<double>(y)});
        profile_.maxHeight = std::max(profile_.maxHeight, y);
        profile_.extremeX = profile_.isLeft ? std::max(profile_.extremeX, x) : std::min(profile_.extremeX, x);
        heightSum_ += y;
    }
    void finish() {
        if (profile_.points.size() > 1)
            profile_.meanHeight = static_cast<int>(heightSum_ / static_cast<long long>(profile_.points.size()));
    }

private:
    SideProfile& profile_;
    long long heightSum_ = 0;
};

} // namespace engine
