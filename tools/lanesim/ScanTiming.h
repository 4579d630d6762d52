#pragma once

// When each scanner of a passage scans. On a lane every scanner runs on its own clock: the
// scans of the left, right and front scanner fall at phases of their own, their periods differ
// by the crystals' tolerance, and a vehicle arrives at any moment. A passage draws all of that
// from its seed, so every passage at a given speed crosses the side plane in another phase.

#include <cstdint>

namespace lanesim {

constexpr double kScanPeriod = 1.0 / 25; // s, a ROD4 scans 25 times a second

struct ScannerClock {
    double phase = 0;     // of a scan period, [0, 1): the first scan's delay after the start
    double rateError = 0; // ppm, how much longer than kScanPeriod this scanner's period is

    double period() const { return kScanPeriod * (1 + rateError * 1e-6); }
    // s after the passage's start of scan k (from 0).
    double scanTime(long k) const { return (static_cast<double>(k) + phase) * period(); }
};

struct PassageTiming {
    double approach = 1500; // mm, the front face starts this far before the side plane
    ScannerClock left;
    ScannerClock right;
    ScannerClock front;
};

// The ranges a passage draws from: the approach uniformly from kMinApproach to kMaxApproach
// (the front scanner must have the vehicle before it reaches the side plane), every phase
// uniformly over a scan, every rate error uniformly within ±kMaxRateError.
constexpr double kMinApproach = 1000;  // mm
constexpr double kMaxApproach = 3000;  // mm
constexpr double kMaxRateError = 100;  // ppm, a scanner's quartz clock

PassageTiming drawPassageTiming(std::uint64_t seed);

// When a vehicle of a live lane arrives, relative to the front scanner's scans: its front face
// is `approach` mm before the side plane frontPhase of a scan before the front scan on which it
// enters. The scanners of a live lane run on for every vehicle, so only the arrival is the
// vehicle's own; the side scanners' phases belong to the lane.
struct Arrival {
    double approach = 1500; // mm
    double frontPhase = 0;  // of a scan period, [0, 1)
};
// Vehicle 1 of a lane with seed s arrives as the passage recorded with seed s does (its approach
// and its front scanner's phase), so that a live passage and its recording can be compared
// passage by passage; later vehicles draw from the seed and their number.
Arrival drawArrival(std::uint64_t seed, int vehicleNumber);

} // namespace lanesim
