/*
 * Draws when the scanners of a passage scan and keeps the side scanners' running schedules on a
 * live lane. A seed gives an approach and three clocks; the side clocks are re-expressed relative
 * to the front one and handed to a schedule object. That object counts scans as they are taken
 * and, when a vehicle sets off, fixes which scan is the vehicle's number 0.
 */
#include "tools/lanesim/ScanTiming.h"

#include "tools/lanesim/SimRandom.h"

#include <algorithm>
#include <cmath>

namespace lanesim {
namespace {
// Keeps the timing's draws apart from the noise and the speed profile of the same seed.
constexpr std::uint64_t kTimingSeedSalt = 0x9e3779b97f4a7c15ull;

double between(SimRandom& random, double low, double high) {
    return low + (high - low) * random.uniform();
}

ScannerClock drawClock(SimRandom& random) {
    ScannerClock clock;
    clock.phase = random.uniform();
    clock.rateError = between(random, -kMaxRateError, kMaxRateError);
    return clock;
}
} // namespace

// The order of the draws is part of the result: moving or inserting one changes what every seed
// yields.
PassageTiming drawPassageTiming(std::uint64_t seed) {
    SimRandom random(seed ^ kTimingSeedSalt);
    PassageTiming timing;
    timing.approach = between(random, kMinApproach, kMaxApproach);
    timing.left = drawClock(random);
    timing.right = drawClock(random);
    timing.front = drawClock(random);
    return timing;
}

SideScanClocks::SideScanClocks(const std::array<ScannerClock, 2>& clocks, double frontPeriod)
    : clocks_(clocks) {
    for (std::size_t s = 0; s < schedules_.size(); ++s)
        schedules_[s] = {clocks[s].phase * frontPeriod, 0, frontPeriod};
}

double SideScanClocks::next(std::size_t side) const {
    return schedules_[side].at(scans_[side]);
}

std::optional<long> SideScanClocks::passageScan(std::size_t side) const {
    if (!passageStart_[side])
        return std::nullopt;
    // Negative while scans from before the vehicle's first one are still to be taken.
    return scans_[side] - *passageStart_[side];
}

void SideScanClocks::vehicleSetOff(double time) {
    for (std::size_t s = 0; s < schedules_.size(); ++s) {
        Schedule& schedule = schedules_[s];
        // Rounds up to the first scan at or after time: with base 0.01, period 0.04 and time 0.1,
        // 2.25 periods give scan 3, at 0.13 s. The 1e-9 keeps rounding error from skipping a scan
        // that falls exactly on time.
        const long first =
            schedule.baseScan + static_cast<long>(std::ceil((time - schedule.base) / schedule.period - 1e-9));
        passageStart_[s] = first;
        // That scan keeps its moment; the ones after it follow at the scanner's own period.
        if (!ownRates_)
            schedule = {schedule.at(first), first, clocks_[s].period()};
    }
    ownRates_ = true;
}

std::array<ScannerClock, 2> sideClocksAfterFront(const PassageTiming& timing) {
    auto after = [&](const ScannerClock& side) {
        // Adding 1 keeps the fmod result from going negative: side 0.2 and front 0.7 give 0.5.
        return ScannerClock{std::fmod(side.phase - timing.front.phase + 1.0, 1.0), side.rateError};
    };
    return {after(timing.left), after(timing.right)};
}

Arrival drawArrival(std::uint64_t seed, int vehicleNumber) {
    // Vehicle 1 adds nothing and so uses the seed itself; the unsigned product may wrap.
    const std::uint64_t vehicleSeed =
        seed + static_cast<std::uint64_t>(std::max(vehicleNumber - 1, 0)) * 0x2545f4914f6cdd1dull;
    const PassageTiming timing = drawPassageTiming(vehicleSeed);
    return {timing.approach, timing.front.phase};
}

} // namespace lanesim
