#pragma once

// The front scanner's recent lane positions with their times, so that a side scan can take the
// position at its own moment rather than whatever front scan came last (up to a scan period,
// 40 mm at 1 m/s, earlier). Not thread-safe: its owner guards it.

#include "engine/PassageSpeed.h"

#include <deque>
#include <optional>

namespace engine {

class PositionHistory {
public:
    static constexpr std::size_t kSamples = 16;
    // How far past the newest sample a position is projected; later moments get that one.
    static constexpr double kMaxAheadSeconds = 0.1;
    // The samples the speed for a projection is taken from.
    static constexpr double kVelocitySeconds = 0.25;

    void add(double time, int distance);
    void clear() { samples_.clear(); }
    bool empty() const { return samples_.empty(); }

    // The position at a moment: between two samples on the line joining them; after the newest
    // one projected with the recent speed (at most kMaxAheadSeconds ahead); before the oldest
    // one that one. Nothing without samples.
    std::optional<int> at(double time) const;

private:
    std::deque<PositionSample> samples_;
};

} // namespace engine
