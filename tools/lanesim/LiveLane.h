#pragma once

// The lane served live: the traffic and the three scanners, one scan of all of them per tick.
// Unlike a recorded passage, which keeps only the calibration windows, a live scanner is asked
// for whatever steps the station selects, so every one of the 529 steps is traced.

#include "tools/lanesim/LaneConfig.h"
#include "tools/lanesim/LaneScanner.h"
#include "tools/lanesim/LaneTraffic.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace lanesim {

// The lane with each scanner's window widened to every step (0..528), rotation kept: step s of
// a scanner points where the station's beam of step s points.
LaneConfig fullScanLane(const LaneConfig& lane);

class LiveLane {
public:
    static constexpr int kScansPerSecond = 25; // a ROD4's scan rate

    LiveLane(const LaneConfig& lane, const SensorNoise& noise, std::uint64_t seed,
             const TrafficRules& rules = {});

    // Takes the next scan, at scanTime(scans()): moves the traffic there,
    // appends what happened, and casts every beam of the three scanners (noise and dropouts
    // seeded, as in a recorded passage).
    void tick(std::vector<TrafficEvent>& events);
    // The same for a lane whose side scanners keep their own time: the traffic, the front
    // scanner (and the light curtain and a SICK or RSL front) on the lane's scan, the sides left
    // to scanSide.
    void tickFront(std::vector<TrafficEvent>& events);
    // One side scanner's scan at `seconds` after the lane's start, into scan().left or .right;
    // passageScan: its number since the vehicle in the lane set off (LaneScanner::scanOne).
    void scanSide(bool isLeft, double seconds, std::optional<long> passageScan = std::nullopt);

    // The last scan; left, right and front hold 529 ranges each, index = step.
    const LaneScan& scan() const { return scan_; }
    // The last scan of a SICK or RSL front scanner (empty with a ROD4 front): a SICK's whole
    // field (FrontSensors.h), 0 for no echo; an RSL's 901 beams, 65535 for no echo.
    const std::vector<std::uint16_t>& sensorFront() const { return sensorFront_; }
    // The lane encoder: the current vehicle's front position (mm), 0 with an empty lane.
    std::uint32_t encoder() const { return encoder_; }
    long scans() const { return scans_; }
    // s after the lane's start of the front scanner's scan k (the traffic rules' scan period).
    double scanTime(long k) const;
    LaneTraffic& traffic() { return traffic_; }
    const LaneTraffic& traffic() const { return traffic_; }
    const LaneConfig& lane() const { return lane_; } // as configured, calibration windows kept

private:
    void tick(std::vector<TrafficEvent>& events, bool sides);

    LaneConfig lane_;
    LaneScanner scanner_;
    LaneTraffic traffic_;
    LaneScan scan_;
    std::vector<Ray> sensorRays_;
    std::uint16_t sensorNoEcho_ = 0;
    std::vector<std::uint16_t> sensorFront_;
    std::uint32_t encoder_ = 0;
    long scans_ = 0;
    std::optional<long> passageStart_; // the front scan on which the latest vehicle entered
};

} // namespace lanesim
