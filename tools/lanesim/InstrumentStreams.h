#pragma once

// What the lane's serial instruments send on one scan of the lane: the light curtain's frame
// (once the station has switched its stream on), the distance sensor's reading, the weighing
// indicator's frame and the axle treadle's letters. Pure: the lane's state in, bytes out.

#include "tools/lanesim/AxleTreadle.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lanesim {

struct InstrumentLaneConfig {
    TreadleConfig treadle;
    // mm; the distance sensor stands where the front scanner does and sees a front face up to
    // this far away. Nothing in reach reads 0.
    int sensorReach = 30000;
};

// The vehicle in the lane on this scan.
struct InstrumentVehicle {
    int number = 0;           // the traffic's count; a new number is a new vehicle
    double frontPosition = 0; // mm, lane position of the front face
    int curbWeight = 0;       // kg
    std::vector<double> axles; // mm behind the front face, front to back
};

struct InstrumentOutput {
    std::optional<std::string> curtain; // a frame, while the stream is on
    std::string distance;               // the sensor's reading
    std::string weight;                 // the indicator's frame
    std::string axleLetters;            // the treadle's events since the last scan, in order
};

class InstrumentStreams {
public:
    explicit InstrumentStreams(const InstrumentLaneConfig& config) : config_(config) {}

    // curtainBeams: the curtain's beam bytes on this scan.
    InstrumentOutput scan(const std::optional<InstrumentVehicle>& vehicle,
                          std::span<const std::uint8_t> curtainBeams, bool curtainStreaming);

    // The indicator holds a vehicle's weight after it has left, until the next one comes on.
    int shownWeight() const { return shownWeight_; }

private:
    InstrumentLaneConfig config_;
    int lastNumber_ = 0;
    double lastFront_ = 0;
    int shownWeight_ = 0;
};

} // namespace lanesim
