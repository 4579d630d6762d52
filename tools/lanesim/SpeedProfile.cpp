#include "tools/lanesim/SpeedProfile.h"

#include "tools/lanesim/SimRandom.h"

#include <cmath>
#include <numbers>

namespace lanesim {
namespace {
// Periods long against a scan and short against a passage, so the speed changes within one
// passage without jumping from scan to scan.
constexpr double kSlowPeriod = 6.1; // s
constexpr double kFastPeriod = 2.3; // s
} // namespace

SpeedProfile::SpeedProfile(double meanSpeed, double jitter, std::uint64_t seed)
    : mean_(meanSpeed), jitter_(jitter) {
    SimRandom random(seed);
    phase1_ = 2.0 * std::numbers::pi * random.uniform();
    phase2_ = 2.0 * std::numbers::pi * random.uniform();
}

double SpeedProfile::at(double seconds) const {
    constexpr double twoPi = 2.0 * std::numbers::pi;
    const double wave = 0.6 * std::sin(twoPi * seconds / kSlowPeriod + phase1_) +
                        0.4 * std::sin(twoPi * seconds / kFastPeriod + phase2_);
    return mean_ * (1.0 + jitter_ * wave);
}

double SpeedProfile::travelled(double seconds) const {
    constexpr double twoPi = 2.0 * std::numbers::pi;
    // The integral of sin(2 pi s / P + phi) from 0 to t is P / (2 pi) (cos phi - cos(2 pi t / P + phi)).
    auto wave = [&](double period, double phase) {
        return period / twoPi * (std::cos(phase) - std::cos(twoPi * seconds / period + phase));
    };
    return mean_ * (seconds + jitter_ * (0.6 * wave(kSlowPeriod, phase1_) + 0.4 * wave(kFastPeriod, phase2_)));
}

} // namespace lanesim
