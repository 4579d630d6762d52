#pragma once

// What the window's settings say about the devices beside the lane, read once when the window
// starts (the cycle's: ui/workflow/CycleSettings.h).

#include "station/StationDevices.h"

namespace ui::settings {
class SettingsStore;
}

namespace ui::mainwindow {

station::DeviceSettings deviceSettings(const ui::settings::SettingsStore& settings);

} // namespace ui::mainwindow
