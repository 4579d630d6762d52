#pragma once

#include "tools/lanesim/LaneConfig.h"
#include "tools/lanesim/VehicleModel.h"

#include <string>

namespace lanesim {

// Why the vehicle cannot be driven through this lane: a side scanner stands no higher than the
// vehicle's roof, so the scanner would sit inside it and its scans would be nonsense. Empty when
// the vehicle fits. (The front scanner looks along the lane from ahead of the vehicle; its
// height does not matter here.)
std::string clearanceProblem(const LaneConfig& lane, const VehicleModel& vehicle);

} // namespace lanesim
