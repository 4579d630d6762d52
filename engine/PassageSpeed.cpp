#include "engine/PassageSpeed.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Least-squares slope of distance over time for samples [first, last].
double slope(std::span<const PositionSample> s, std::size_t first, std::size_t last) {
    const double n = static_cast<double>(last - first + 1);
    double meanT = 0, meanD = 0;
    for (std::size_t i = first; i <= last; ++i) {
        meanT += s[i].time;
        meanD += s[i].distance;
    }
    meanT /= n;
    meanD /= n;
    double stt = 0, sumTD = 0;
    for (std::size_t i = first; i <= last; ++i) {
        const double dt = s[i].time - meanT;
        stt += dt * dt;
        sumTD += dt * (s[i].distance - meanD);
    }
    return stt > 0 ? sumTD / stt : 0;
}

} // namespace

float highestSpeed(std::span<const PositionSample> s) {
    if (s.size() < 2)
        return 0;
    const double span = s.back().time - s.front().time;
    if (!(span > kSpeedMinimumSpanSeconds))
        return 0;
    const double window = std::min(kSpeedWindowSeconds, span);
    double highest = 0;
    std::size_t first = 0;
    for (std::size_t last = 1; last < s.size(); ++last) {
        // The latest start that still leaves a full window up to this sample.
        while (first + 1 < last && s[last].time - s[first + 1].time >= window)
            ++first;
        if (s[last].time - s[first].time < window)
            continue;
        highest = std::max(highest, std::fabs(slope(s, first, last)));
    }
    return static_cast<float>(highest);
}

} // namespace engine
