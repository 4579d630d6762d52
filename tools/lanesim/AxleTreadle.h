#pragma once

// The axle-distance instrument: a treadle across the lane whose two contact strips lie a few
// centimetres apart along it. A wheel reaching the first strip gives "B", reaching the second
// "C", and leaving the second (the axle is counted) "A", so every axle gives "B", "C", "A" in
// turn. Pure: the axles and the vehicle's movement in, the letters out.

#include <span>
#include <string>
#include <vector>

namespace lanesim {

struct TreadleConfig {
    double line = 21000; // mm, lane position of the second strip (the side scanners' plane)
    double strip = 20;   // mm between the two strips, and from the second strip to "A"
};

// Lane positions of the axles' centres behind the vehicle's front face (mm, z of the wheel
// boxes), front to back; wheels that share a centre (a left and right pair) are one axle.
std::vector<double> axleOffsets(std::span<const double> wheelCentres);

// The letters of the events that happen while the front face moves from `before` to `after`
// (lane positions fall as the vehicle drives on), in the order they happen.
std::string treadleLetters(const TreadleConfig& treadle, std::span<const double> axles,
                           double before, double after);

} // namespace lanesim
