#pragma once

#include "devices/units/ScannerLink.h"
#include "engine/Profilon.h"

#include <string>

namespace devices {

// The engine's units for a real (or simulated) lane: two ROD4 side units, the front unit of the
// configured model and the pin-position sensor.
engine::EngineDevices laneDevices(const std::string& iniPath, ConnectionFactory factory = openConnection);

} // namespace devices
