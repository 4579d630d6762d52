#pragma once

// When each scanner of a passage scans. On a lane every scanner runs on its own clock: the
// scans of the left, right and front scanner fall at phases of their own, their periods differ
// by the crystals' tolerance, and a vehicle arrives at any moment. A passage draws all of that
// from its seed, so every passage at a given speed crosses the side plane in another phase.

#include <array>
#include <cstdint>
#include <optional>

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

// The side scanners of a live lane, whose scans fall between the front scanner's (the lane's
// scan clock): each at its own phase after the front scanner's scans. They keep the front
// scanner's pace until the lane's first vehicle sets off and their own rates from then on, so
// that with the clocks of a recorded passage (sideClocksAfterFront) the first vehicle meets the
// scans exactly as the recorded one did; before it the lane is empty and the pace unseen.
class SideScanClocks {
public:
    // clocks: left and right, each phase taken after the front scanner's scans.
    SideScanClocks(const std::array<ScannerClock, 2>& clocks, double frontPeriod);

    // s after the lane's start of side 0 (left) or 1 (right)'s next scan.
    double next(std::size_t side) const;
    // The next scan's number since the latest vehicle set off (its first scan at or after then
    // is 0); none before the first vehicle.
    std::optional<long> passageScan(std::size_t side) const;
    void taken(std::size_t side) { ++scans_[side]; }
    // A vehicle set off at `time`: the scans are counted from it, and from the first vehicle's
    // on each scanner scans at its own rate.
    void vehicleSetOff(double time);

private:
    struct Schedule { // scan k at base + (k - baseScan) * period
        double base = 0;
        long baseScan = 0;
        double period = kScanPeriod;
        double at(long k) const { return base + static_cast<double>(k - baseScan) * period; }
    };
    std::array<ScannerClock, 2> clocks_;
    std::array<Schedule, 2> schedules_;
    std::array<long, 2> scans_{};
    std::array<std::optional<long>, 2> passageStart_{};
    bool ownRates_ = false;
};

// A passage's side clocks with their phases taken after the front scanner's scans.
std::array<ScannerClock, 2> sideClocksAfterFront(const PassageTiming& timing);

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
