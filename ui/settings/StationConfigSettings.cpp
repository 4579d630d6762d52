/*
 * Builds the engine's configuration from the store's ini file, then overwrites the picture
 * directories and the local address with the store's own values.
 */
#include "ui/settings/StationConfigSettings.h"

#include "ui/settings/SettingsStore.h"

namespace ui::settings {

engine::StationConfig stationConfig(const SettingsStore& settings) {
    engine::StationConfig config = engine::StationConfig::load(settings.iniPath().toStdString());
    // effective() leaves out an edit to a next-start key until the restart.
    config.pictureDirectory = settings.effective(SettingId::ImagePath).toString().toStdString();
    config.archiveDirectory = settings.effective(SettingId::ArchivePath).toString().toStdString();
    config.localAddress = settings.effective(SettingId::LocalIP).toString().toStdString();
    return config;
}

} // namespace ui::settings
