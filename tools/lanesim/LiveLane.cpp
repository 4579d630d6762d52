/*
 * Steps a simulated lane one front scan at a time: the scan count gives the time, the time moves
 * the traffic, and the resulting vehicle placement feeds the scanners and the encoder. Side scans
 * taken on their own clocks reuse the traffic state left by the latest front tick, so that tick
 * has to come first for entries and departures to show.
 */
#include "tools/lanesim/LiveLane.h"

#include "tools/lanesim/ScannerModel.h"

#include <algorithm>

namespace lanesim {

LaneConfig fullScanLane(const LaneConfig& lane) {
    LaneConfig full = lane;
    for (engine::BeamWindow* window : {static_cast<engine::BeamWindow*>(&full.calibration.left),
                                       static_cast<engine::BeamWindow*>(&full.calibration.right),
                                       static_cast<engine::BeamWindow*>(&full.calibration.front)}) {
        window->setEnd(kRod4Steps);
        window->setStart(0);
    }
    return full;
}

// Only the scanner gets the widened windows; lane_ keeps the configured ones for callers of
// lane(). With a Rod4 front sensorRays_ stays empty, which is how tick knows to skip the extra
// front scan.
LiveLane::LiveLane(const LaneConfig& lane, const SensorNoise& noise, std::uint64_t seed,
                   const TrafficRules& rules)
    : lane_(lane), scanner_(fullScanLane(lane), noise, seed),
      traffic_(lane.calibration.front.front2Start, rules) {
    switch (lane.frontKind) {
    case FrontScannerKind::SickLms:
        sensorRays_ = sickFieldRays(lane.calibration.front.height);
        sensorNoEcho_ = 0; // a SICK reports a missing echo as 0
        break;
    case FrontScannerKind::Rsl430:
        sensorRays_ = rslRays(lane.calibration.front.height);
        sensorNoEcho_ = 0xFFFF;
        break;
    case FrontScannerKind::Rod4:
        break;
    }
}

void LiveLane::tick(std::vector<TrafficEvent>& events) {
    tick(events, true);
}

void LiveLane::tickFront(std::vector<TrafficEvent>& events) {
    tick(events, false);
}

void LiveLane::scanSide(bool isLeft, double seconds, std::optional<long> passageScan) {
    scanner_.scanOne(isLeft ? LaneScanner::Scanner::Left : LaneScanner::Scanner::Right,
                     traffic_.placementAt(seconds), scan_, passageScan);
}

double LiveLane::scanTime(long k) const {
    // Divided rather than multiplied by the nominal period, so that the times come out as the
    // short decimals they are (3.32, not 3.3200000000000003) in the announcements.
    if (traffic_.scanPeriod() == kScanPeriod)
        return static_cast<double>(k) / kScansPerSecond;
    return static_cast<double>(k) * traffic_.scanPeriod();
}

void LiveLane::tick(std::vector<TrafficEvent>& events, bool sides) {
    const std::size_t before = events.size();
    traffic_.advanceTo(scanTime(scans_), events);
    // The caller's vector may already hold older events, so only those appended by this call
    // count. With the default 12 s empty lane and 25 scans/s, a waiting vehicle enters on scan
    // 300, and scan 303 is then its passage scan 3.
    for (std::size_t i = before; i < events.size(); ++i)
        if (events[i].kind == TrafficEvent::Kind::Entered)
            passageStart_ = scans_; // a vehicle enters on the first front scan after it set off
    const auto placement = traffic_.placement();
    if (sides)
        scanner_.scan(placement, scan_);
    else
        scanner_.scanOne(LaneScanner::Scanner::Front, placement, scan_,
                         passageStart_ ? std::optional<long>(scans_ - *passageStart_) : std::nullopt);
    if (!sensorRays_.empty())
        scanner_.scanFront(placement, sensorRays_, sensorNoEcho_, sensorFront_);
    // The front position turns negative once the vehicle is past the lane's origin, and converting
    // a negative double to unsigned is undefined, hence the clamp to 0.
    encoder_ = placement ? static_cast<std::uint32_t>(std::max(0.0, placement->frontPosition)) : 0;
    // Counted last, so that the time and the passage number above belong to the same scan; the
    // first tick is scan 0 at 0 s.
    ++scans_;
}

} // namespace lanesim
