#pragma once

#include <deque>

namespace engine {

// Vehicle presence from the last object flags of the two side units: present while either
// window holds a true flag, so a vehicle is gone after windowLength - 1 empty scans per side.
class PresenceTracker {
public:
    static constexpr int kWindowLength = 30;

    enum class Edge { None, Rising, Falling };

    // Appends the side's flag, drops the oldest when the window reaches windowLength flags, and
    // recomputes presence. Returns the edge this update made.
    Edge update(bool isLeft, bool objectSeen, int windowLength = kWindowLength);
    void reset();
    // The replay's way in: the engine believes a vehicle has just left when (false, true).
    void setPresence(bool now, bool before) { present_ = now; wasPresent_ = before; }

    bool isPresent() const { return present_; }
    bool wasPresent() const { return wasPresent_; }
    const std::deque<bool>& window(bool isLeft) const { return isLeft ? left_ : right_; }

private:
    std::deque<bool> left_;
    std::deque<bool> right_;
    bool present_ = false;
    bool wasPresent_ = false;
};

} // namespace engine
