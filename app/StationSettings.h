#pragma once

#include <QString>

#include <memory>

class QSettings;

// The per-user settings stores of the station and of the outside updater (their names and every
// key in settings/).
namespace app::settings {

// The station's store (native format: ~/.config/Wexmoor/Profilon.conf on Linux), readable by
// its owner only, since it holds secrets.
std::unique_ptr<QSettings> openStationSettings();
// Makes a settings file owner-only (creating it empty when missing); false when that failed.
bool restrictToOwner(const QString& storeFile);
// The updater's store, read only for SettingId::UpdaterExePath.
std::unique_ptr<QSettings> openUpdaterSettings();

} // namespace app::settings

namespace app::settings {
// The directory that holds the program file, without a trailing separator (needs the
// application object).
QString programDirectory();
} // namespace app::settings
