#include "tools/lanesim/ScanTiming.h"

#include "tools/lanesim/SimRandom.h"

#include <algorithm>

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

PassageTiming drawPassageTiming(std::uint64_t seed) {
    SimRandom random(seed ^ kTimingSeedSalt);
    PassageTiming timing;
    timing.approach = between(random, kMinApproach, kMaxApproach);
    timing.left = drawClock(random);
    timing.right = drawClock(random);
    timing.front = drawClock(random);
    return timing;
}

Arrival drawArrival(std::uint64_t seed, int vehicleNumber) {
    const std::uint64_t vehicleSeed =
        seed + static_cast<std::uint64_t>(std::max(vehicleNumber - 1, 0)) * 0x2545f4914f6cdd1dull;
    const PassageTiming timing = drawPassageTiming(vehicleSeed);
    return {timing.approach, timing.front.phase};
}

} // namespace lanesim
