#pragma once

#include "app/DatabaseSchema.h"

class QSettings;

namespace app {

// Seed passwords for a new database from the station's settings (SettingId::SeedPasswordAdmin
// and SeedPasswordUser).
// A key that is absent falls back to its default and logs a warning naming the key, so a
// station that still runs with the shipped default passwords is visible in the log.
schema::SeedPasswords seedPasswordsFromSettings(const QSettings& settings);

} // namespace app
