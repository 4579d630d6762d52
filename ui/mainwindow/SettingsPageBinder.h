#pragma once

#include <QString>

class QWidget;

namespace ui::settings {
class SettingsStore;
}

namespace ui::mainwindow {

// Fills the settings and calibration controls (found by their object names in the key table)
// from the store, then connects each control's change to the store's setter. Filling before
// connecting keeps the construction from writing anything. Row fields (department, line code)
// are written only by their apply button and are just filled here.
// Settings that act only after a restart are listed in the page's hint line while their
// stored value differs from the one this run started with.
// Returns how many controls were bound, for the log.
int bindSettingControls(QWidget& root, ui::settings::SettingsStore& store);

inline constexpr const char* kRestartHint = "下次启动后生效：";
// The hint line's text: empty when nothing waits for a restart.
QString restartHintText(const ui::settings::SettingsStore& store);

} // namespace ui::mainwindow
