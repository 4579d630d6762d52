#pragma once

#include "app/LocalDatabase.h"

#include <QDate>
#include <QString>

class QSettings;

namespace app {

// Pause before the program ends after handing over to the updater, so the updater sees the
// station's connection before the process goes away.
inline constexpr int kHandoverPauseMs = 1000;

struct StartupOptions {
    QString databasePath = QString::fromLatin1(kDefaultDatabasePath);
    QDate today;        // local date now
    QString programDir; // directory of the executable (settings::programDirectory())
};

struct StartupCoreResult {
    DatabaseOpenResult database = DatabaseOpenResult::NotCreatable;
    int dailySerialCounter = 1;
    bool proceed() const { return isUsable(database); }
    // Exit code when !proceed(): the GUI shows failureMessage(database) first.
    static constexpr int kDatabaseFailureExitCode = 1;
};

// The start-up steps that need no window, in the station's order: open the database (where the
// Database settings put it; seed passwords from the settings), then the daily counter, then the
// program's directory (SettingId::CurrentPath). When the database is unusable nothing further
// runs, so the settings stay untouched.
StartupCoreResult runStartupCore(QSettings& station, const StartupOptions& options);

} // namespace app
