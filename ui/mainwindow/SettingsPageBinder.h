#pragma once

class QWidget;

namespace ui::settings {
class SettingsStore;
}

namespace ui::mainwindow {

// Fills the settings and calibration controls (found by their object names in the key table)
// from the store, then connects each control's change to the store's setter. Filling before
// connecting keeps the construction from writing anything. Row fields (department, line code)
// are written only by their apply button and are just filled here.
// Returns how many controls were bound, for the log.
int bindSettingControls(QWidget& root, ui::settings::SettingsStore& store);

} // namespace ui::mainwindow
