#pragma once

#include <QString>

#include <memory>

class QSettings;

// The per-user settings store of the station and of the outside updater. Both live under one
// organisation name, so the updater and the station find each other's keys.
namespace app::settings {

inline constexpr const char* kOrganisation = "Wexmoor";
inline constexpr const char* kStationApplication = "Profilon";
inline constexpr const char* kUpdaterApplication = "AutoUpdater";

inline constexpr const char* kCurrentDate = "V1.0/CurrentDate";
inline constexpr const char* kSerialNumber = "V1.0/SerialNumber";
inline constexpr const char* kCurrentPath = "V1.0/CurrentPath";
// The station's own line code (the serial numbers' prefix and MEASURE.linecode) when its records
// are on a site's server: there the SETTING row is shared by every lane, so it cannot tell them
// apart. Absent at the first start on a server, it is taken once from the row. A station on its
// own SQLite file never writes it and keeps the line code in the row.
inline constexpr const char* kLineCode = "V1.0/LineCode";
// Written by the updater into its own store: the directory that holds its executable.
inline constexpr const char* kUpdaterExePath = "V1.0/UpdaterExePath";

// Seed account passwords for a newly created database. The file keeps only their MD5 digests;
// the clear text never lives in the code path silently: an operator sets these keys before the
// first start (see app/README.md), and the defaults below apply only when they are absent.
inline constexpr const char* kSeedPasswordAdmin = "V1.0/SeedPasswordAdmin";
inline constexpr const char* kSeedPasswordUser = "V1.0/SeedPasswordUser";
inline constexpr const char* kDefaultSeedPasswordAdmin = "admin";
inline constexpr const char* kDefaultSeedPasswordUser = "test";

// The station's store (native format: ~/.config/Wexmoor/Profilon.conf on Linux), readable by
// its owner only, since it holds secrets.
std::unique_ptr<QSettings> openStationSettings();
// Makes a settings file owner-only (creating it empty when missing); false when that failed.
bool restrictToOwner(const QString& storeFile);
// The updater's store, read only for kUpdaterExePath.
std::unique_ptr<QSettings> openUpdaterSettings();

} // namespace app::settings

namespace app::settings {
// The directory that holds the program file, without a trailing separator (needs the
// application object).
QString programDirectory();
} // namespace app::settings
