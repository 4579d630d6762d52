#pragma once

#include <cstdint>

namespace lanesim {

// The vehicle's speed over the passage: constant, or wandering smoothly around the mean (two
// slow sine waves of seeded phase, as a driver easing on and off the throttle) by at most
// jitter times the mean.
class SpeedProfile {
public:
    // meanSpeed in mm/s; jitter a fraction in [0, 1).
    SpeedProfile(double meanSpeed, double jitter, std::uint64_t seed);

    double at(double seconds) const; // mm/s
    // mm travelled from time 0 to seconds: the integral of at().
    double travelled(double seconds) const;

private:
    double mean_;
    double jitter_;
    double phase1_;
    double phase2_;
};

} // namespace lanesim
