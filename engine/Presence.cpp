/*
 * Turns the object flags of both sides into one presence value and reports its changes as edges.
 */
#include "engine/Presence.h"

#include <algorithm>

namespace engine {

PresenceTracker::Edge PresenceTracker::update(bool isLeft, bool objectSeen, int windowLength) {
    std::deque<bool>& window = isLeft ? left_ : right_;
    window.push_back(objectSeen);
    if (static_cast<int>(window.size()) >= windowLength)
        window.pop_front();

    wasPresent_ = present_;
    auto anyTrue = [](const std::deque<bool>& w) { return std::find(w.begin(), w.end(), true) != w.end(); };
    // With the default length of 30 each window keeps 29 flags, so one true flag holds presence
    // until 29 further flags of that side have pushed it out.
    present_ = anyTrue(left_) || anyTrue(right_);

    if (present_ && !wasPresent_)
        return Edge::Rising;
    if (!present_ && wasPresent_)
        return Edge::Falling;
    return Edge::None;
}

void PresenceTracker::reset() {
    left_.clear();
    right_.clear();
    present_ = false;
    wasPresent_ = false;
}

} // namespace engine
