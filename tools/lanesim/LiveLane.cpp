#include "tools/lanesim/LiveLane.h"

#include "tools/lanesim/ScannerModel.h"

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

LiveLane::LiveLane(const LaneConfig& lane, const SensorNoise& noise, std::uint64_t seed,
                   const TrafficRules& rules)
    : lane_(lane), scanner_(fullScanLane(lane), noise, seed),
      traffic_(lane.calibration.front.front2Start, rules) {}

void LiveLane::tick(std::vector<TrafficEvent>& events) {
    // Divided rather than multiplied by the period, so that the times come out as the short
    // decimals they are (3.32, not 3.3200000000000003) in the announcements.
    traffic_.advanceTo(static_cast<double>(scans_) / kScansPerSecond, events);
    scanner_.scan(traffic_.placement(), scan_);
    ++scans_;
}

} // namespace lanesim
