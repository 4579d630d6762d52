#pragma once

#include "ui/settings/SettingKeys.h"

#include <QVariant>

class QWidget;

namespace engine {
class Profilon;
}
namespace ui::settings {
class SettingsStore;
}
namespace ui::workflow {
class VehicleTypeSelector;
struct MeasuringPage;
} // namespace ui::workflow

namespace ui::mainwindow {

// What the settings do to the window and the engine besides being stored: once when the window
// is built, and at once when a setting that acts immediately is changed on the settings page.
class SettingsEffects {
public:
    // weightAuto: the check box "自动读取", usable only while weighing is on.
    SettingsEffects(ui::workflow::MeasuringPage& page, engine::Profilon& engine,
                    ui::workflow::VehicleTypeSelector& vehicleTypes, QWidget* weightAuto,
                    const ui::settings::SettingsStore& settings);

    // At construction, after the vehicle type box has set up its field groups.
    void applyAtStart();
    // A setting that acts at once changed (SettingsStore::applied).
    void apply(ui::settings::SettingId id, const QVariant& value);

private:
    ui::workflow::MeasuringPage& page_;
    engine::Profilon& engine_;
    ui::workflow::VehicleTypeSelector& vehicleTypes_;
    QWidget* weightAuto_;
    const ui::settings::SettingsStore& settings_;
};

} // namespace ui::mainwindow
