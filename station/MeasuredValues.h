#pragma once

// What the station reports as a vehicle's measured values: the engine's result, with the
// length taken as the lane's settings say, and the type values only where the vehicle's type
// has them.

#include "engine/MeasurementResult.h"
#include "station/InspectionSession.h"

namespace station {

// Where a vehicle's length comes from.
struct LengthRule {
    // settings::LengthSource::LightCurtain: the travel the light curtain saw the vehicle for.
    bool fromLightCurtain = false;
    // settings::MeasureMethod::Absolute: the start position minus the nearest lane position the
    // front scanner saw; not for trailers, whose front is the tractor's.
    bool absolute = false;
};

// The measured values of a measured passage. What the lane does not measure (the weight, the
// cargo box's height) is kept from `kept`, and so are the type values of a type without them.
VehicleValues measuredValues(const engine::MeasurementResult& result, int measureType, LengthRule rule,
                             VehicleValues kept);

} // namespace station
