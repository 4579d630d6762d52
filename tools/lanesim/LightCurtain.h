#pragma once

#include "tools/lanesim/LaneConfig.h"
#include "tools/lanesim/LaneScanner.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace lanesim {

// One frame of the light curtain: beams.size()/8 bytes, beam i in byte i/8 at bit 7 - i%8,
// set while the beam reaches the other side, cleared while a box of the vehicle stands in it.
std::vector<std::uint8_t> curtainFrame(const LaneConfig& lane,
                                       const std::optional<VehiclePlacement>& vehicle);

} // namespace lanesim
