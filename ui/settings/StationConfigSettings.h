#pragma once

#include "engine/StationConfig.h"

namespace ui::settings {

class SettingsStore;

// The engine's configuration for this run: the store's ini file, and the station settings the
// engine and its units need (picture directories, the station's own address) as they are in
// force now.
engine::StationConfig stationConfig(const SettingsStore& settings);

} // namespace ui::settings
