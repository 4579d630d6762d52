#pragma once

// What the settings say about the measuring cycle: the background's bound, and how a passage
// is measured and judged. Read when the window starts and again at every start of a
// measurement, since the settings page may have changed them in between.

#include "station/MeasuringCycle.h"

namespace ui::settings {
class SettingsStore;
}

namespace ui::workflow {

station::MeasuringCycle::Options cycleOptions(const ui::settings::SettingsStore& settings,
                                              bool inspectionNetworkMode = false);

} // namespace ui::workflow
