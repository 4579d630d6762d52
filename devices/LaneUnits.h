#pragma once

// The one place the station's units are built from its configuration: two ROD4 side units, the
// front unit of the configured model and the pin-position sensor. A new front scanner model is
// added here.

#include "devices/link/OpenConnection.h"
#include "engine/Profilon.h"

namespace devices {

engine::EngineUnits makeLaneUnits(const engine::StationConfig& config,
                                  link::ConnectionFactory factory = link::makeConnection);

} // namespace devices
