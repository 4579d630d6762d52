/*
 * Keeps the newest samples in time order and answers at() by interpolating between them or
 * projecting past the last one. add() keeps the order that the search in at() relies on.
 */
#include "engine/PositionHistory.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

void PositionHistory::add(double time, int distance) {
    // A sample older than the newest (a clock step) would break the order: start again.
    if (!samples_.empty() && time < samples_.back().time)
        samples_.clear();
    samples_.push_back({time, distance});
    if (samples_.size() > kSamples)
        samples_.pop_front();
}

std::optional<int> PositionHistory::at(double time) const {
    if (samples_.empty())
        return std::nullopt;
    const PositionSample& newest = samples_.back();
    if (time >= newest.time) {
        // The recent speed, as the least-squares slope of the last quarter second.
        std::size_t first = samples_.size() - 1;
        while (first > 0 && newest.time - samples_[first - 1].time <= kVelocitySeconds)
            --first;
        const std::vector<PositionSample> recent(samples_.begin() + static_cast<std::ptrdiff_t>(first),
                                                 samples_.end());
        // A single recent sample gives slope 0, so its distance is returned unchanged. At -1000
        // mm/s, a newest position of 5000 asked for 0.3 s later gives 4900, as ahead stops at 0.1.
        const double velocity = positionSlope(recent); // mm/s
        const double ahead = std::min(time - newest.time, kMaxAheadSeconds);
        return static_cast<int>(std::lround(newest.distance + velocity * ahead));
    }
    if (time <= samples_.front().time)
        return samples_.front().distance;
    // The time lies strictly between the oldest and newest here, so there is a sample on both
    // sides. From 5000 at 10.00 s and 4960 at 10.04 s, a time of 10.01 s gives f = 0.25 and 4990.
    const auto after = std::upper_bound(samples_.begin(), samples_.end(), time,
                                        [](double t, const PositionSample& s) { return t < s.time; });
    const PositionSample& b = *after;
    const PositionSample& a = *(after - 1);
    const double f = b.time > a.time ? (time - a.time) / (b.time - a.time) : 1.0;
    return static_cast<int>(std::lround(a.distance + f * (b.distance - a.distance)));
}

} // namespace engine
