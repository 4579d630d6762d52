#pragma once

// The speed a vehicle passed a side scanner at, from the lane positions of its cross-sections.

#include <span>

namespace engine {

struct PositionSample {
    double time = 0; // s
    int distance = 0; // mm, lane position (non-zero)
};

// The highest speed over any stretch of kSpeedWindowSeconds (the whole passage when it is
// shorter), each stretch's speed being the least-squares slope of position over time, in
// mm/s. A stretch must span more than half a second; 0 when none does.
//
// A slope over two seconds of scans rather than the distance between two scans half a second
// apart: the front scanner's reading of the nearest point scatters by several millimetres, and
// the highest of many two-point speeds read a vehicle at constant speed 3 % fast (1338 mm/s for
// 1300 with 10 mm of scanner noise); over two seconds the scatter averages out to well under
// 1 %, while a stretch of two seconds driven too fast still shows.
float highestSpeed(std::span<const PositionSample> samples);

// Least-squares slope of lane position over time, mm/s (0 for fewer than two distinct times).
double positionSlope(std::span<const PositionSample> samples);

inline constexpr double kSpeedWindowSeconds = 2.0;
inline constexpr double kSpeedMinimumSpanSeconds = 0.5;

} // namespace engine
