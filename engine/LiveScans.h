#pragma once

// What the scanners see right now, for the calibration view: each scanner's latest scan and its
// background, in lane coordinates. The units publish from their acquisition threads, and only
// while somebody watches; the view takes copies on its own thread at its own pace.

#include "engine/Geometry.h"
#include "engine/Types.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

enum class LaneScanner { Left = 0, Right = 1, Front = 2 };

// Side scanners: x across the lane, y above the ground. Front scanner: x along the lane away
// from the scanner (the side the vehicle comes from is positive), y above the ground.
struct ScannerPicture {
    std::vector<LanePoint> scan;
    std::vector<LanePoint> background;
    std::uint64_t scans = 0; // how many scans were published; 0: none yet
};

class LiveScans {
public:
    // Units skip the conversion entirely while nobody watches.
    void setWatching(bool on) { watching_ = on; }
    bool watching() const { return watching_; }

    void publish(LaneScanner scanner, std::vector<LanePoint> scan,
                 std::vector<LanePoint> background);
    ScannerPicture latest(LaneScanner scanner) const;
    // Forgets every scanner's picture (the devices were switched off).
    void clear();

private:
    std::atomic<bool> watching_{false};
    mutable std::mutex mutex_;
    std::array<ScannerPicture, 3> pictures_;
};

// Each beam k of a window whose range ranges[k] is an echo, as pointOf(k, range) makes it;
// beams without an echo, and background beams never averaged (0), are left out.
template <typename Range, typename PointOf>
std::vector<LanePoint> echoPoints(const std::vector<Range>& ranges, PointOf pointOf) {
    std::vector<LanePoint> points;
    points.reserve(ranges.size());
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        const double range = static_cast<double>(ranges[k]);
        if (range > 0 && range < kNoEchoRange)
            points.push_back(pointOf(static_cast<int>(k), range));
    }
    return points;
}

// A side window by the live transform.
template <typename Range>
std::vector<LanePoint> sideScanPoints(bool isLeft, const ScannerCalibration& cal,
                                      const std::vector<Range>& ranges) {
    return echoPoints(ranges, [&](int k, double range) { return sideLivePoint(isLeft, cal, k, range); });
}

// Beam k of the front window at range ranges[k]: x = -d*cos(theta), y = height - d*sin(theta),
// theta = theta(start + k + rotate).
LanePoint frontPoint(const FrontCalibration& cal, int k, double range);

template <typename Range>
std::vector<LanePoint> frontScanPoints(const FrontCalibration& cal, const std::vector<Range>& ranges) {
    return echoPoints(ranges, [&](int k, double range) { return frontPoint(cal, k, range); });
}

} // namespace engine
