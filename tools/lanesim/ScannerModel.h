#pragma once

// The simulator's own model of a ROD4 laser scanner, written from the scanner's description and
// not from the station's tables, so that a slip in the station's angle convention shows in the
// measured results instead of cancelling out: 529 steps of 0.36 degrees (a full turn in 1000),
// step 14 horizontal, the angle growing downwards through the vertical at step 264.

#include <cmath>
#include <numbers>

namespace lanesim {

inline constexpr int kRod4Steps = 529;
inline constexpr int kRod4HorizontalStep = 14;
inline constexpr double kRod4StepRadians = 2 * std::numbers::pi / 1000;

// Angle of a step below the scanner's horizontal (negative: above it), radians.
inline double rod4StepAngle(int step) { return (step - kRod4HorizontalStep) * kRod4StepRadians; }

} // namespace lanesim
