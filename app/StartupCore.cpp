/*
 * Runs the start-up steps in sequence; after a database failure the result keeps its initial
 * counter of 1.
 */
#include "app/StartupCore.h"

#include "app/DailyCounter.h"
#include "app/SeedPasswords.h"

#include <QSettings>

namespace app {

StartupCoreResult runStartupCore(QSettings& station, const StartupOptions& options) {
    StartupCoreResult r;
    // The seed passwords are looked up before the database is opened.
    r.database =
        openRecordDatabase(seedPasswordsFromSettings(station), station, options.databasePath);
    if (!r.proceed())
        return r;
    r.dailySerialCounter = startDailyCounter(station, options.today);
    storeCurrentPath(station, options.programDir);
    return r;
}

} // namespace app
