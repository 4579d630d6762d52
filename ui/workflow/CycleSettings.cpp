/*
 * Turns the current settings into the options one measuring cycle runs with. Each call builds a
 * new value and nothing is kept here, so a changed setting counts only once a caller asks again
 * and assigns the result.
 */
#include "ui/workflow/CycleSettings.h"

#include "settings/Choices.h"
#include "ui/settings/SettingsStore.h"

#include <algorithm>

namespace ui::workflow {

using ui::settings::SettingId;

// Options not assigned here keep their defaults: a caller that replaces its whole set must carry
// backgroundPollMs over itself.
station::MeasuringCycle::Options cycleOptions(const ui::settings::SettingsStore& settings, bool inspectionNetworkMode) {
    station::MeasuringCycle::Options o;
    // A beam that never echoes would keep the background from completing.
    o.backgroundTimeoutMs = std::max(1, settings.number(SettingId::BackgroundTimeout)) * 1000;
    o.inspectionNetworkMode = inspectionNetworkMode;
    o.length.fromLightCurtain =
        settings.number(SettingId::MeasureType) == static_cast<int>(::settings::LengthSource::LightCurtain);
    o.length.absolute =
        settings.number(SettingId::MeasureMethod) == static_cast<int>(::settings::MeasureMethod::Absolute);
    o.pinSearch = settings.flag(SettingId::AxisMeasurePinPos);
    o.checks = {settings.flag(SettingId::MeasureWeight), settings.flag(SettingId::MeasureFender),
                settings.flag(SettingId::MeasureCargobox)};
    return o;
}

} // namespace ui::workflow
