/*
 * Turns the lane's state on each scan into the instruments' output, remembering the last vehicle's
 * number, front position and weight between calls, so scans must arrive in order.
 */
#include "tools/lanesim/InstrumentStreams.h"

#include "tools/lanesim/InstrumentFrames.h"

#include <cmath>

namespace lanesim {

InstrumentOutput InstrumentStreams::scan(const std::optional<InstrumentVehicle>& vehicle,
                                         std::span<const std::uint8_t> curtainBeams,
                                         bool curtainStreaming) {
    InstrumentOutput out;
    if (curtainStreaming)
        out.curtain = curtainFrame(curtainBeams);
    int distance = 0;
    if (vehicle) {
        // A new vehicle's first scan only records its position; letters need two positions of the
        // same vehicle.
        if (vehicle->number == lastNumber_)
            out.axleLetters = treadleLetters(config_.treadle, vehicle->axles, lastFront_,
                                             vehicle->frontPosition);
        lastNumber_ = vehicle->number;
        lastFront_ = vehicle->frontPosition;
        shownWeight_ = vehicle->curbWeight;
        // A front already past the sensor is negative and, like one out of reach, reads 0.
        if (vehicle->frontPosition >= 0 && vehicle->frontPosition <= config_.sensorReach)
            distance = static_cast<int>(std::lround(vehicle->frontPosition));
    }
    out.distance = distanceReading(distance);
    out.weight = weightFrame(shownWeight_);
    return out;
}

} // namespace lanesim
