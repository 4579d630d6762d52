/*
 * Measures how fast lane positions change: highestSpeed slides a stretch over time-ordered samples
 * and keeps the steepest positionSlope, whichever the direction of travel.
 */
#include "engine/PassageSpeed.h"

#include <algorithm>
#include <cmath>

namespace engine {

double positionSlope(std::span<const PositionSample> s) {
    if (s.size() < 2)
        return 0;
    const double n = static_cast<double>(s.size());
    double meanT = 0, meanD = 0;
    for (const PositionSample& p : s) {
        meanT += p.time;
        meanD += p.distance;
    }
    meanT /= n;
    meanD /= n;
    double stt = 0, sumTD = 0;
    for (const PositionSample& p : s) {
        const double dt = p.time - meanT;
        stt += dt * dt;
        sumTD += dt * (p.distance - meanD);
    }
    return stt > 0 ? sumTD / stt : 0;
}

float highestSpeed(std::span<const PositionSample> s) {
    if (s.size() < 2)
        return 0;
    const double span = s.back().time - s.front().time;
    if (!(span > kSpeedMinimumSpanSeconds))
        return 0;
    const double window = std::min(kSpeedWindowSeconds, span);
    double highest = 0;
    std::size_t first = 0;
    // With times 0, 1, 2, 3 s and positions 9000, 8000, 7000, 5500 the window is 2 s: last = 2
    // gives 1000 mm/s from samples 0 to 2, last = 3 moves first to 1 and gives 1250.
    for (std::size_t last = 1; last < s.size(); ++last) {
        // The latest start that still leaves a full window up to this sample.
        while (first + 1 < last && s[last].time - s[first + 1].time >= window)
            ++first;
        if (s[last].time - s[first].time < window)
            continue;
        highest = std::max(highest, std::fabs(positionSlope(s.subspan(first, last - first + 1))));
    }
    return static_cast<float>(highest);
}

} // namespace engine
