/*
 * Tells a lock held elsewhere from other database errors by the driver's native code, and repeats
 * work while such a lock lasts.
 */
#include "records/LockWait.h"

#include <QString>

#include <thread>

namespace records {

bool lockedByAnother(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    if (code == QLatin1String("55P03")) // PostgreSQL: lock_not_available
        return true;
    bool numeric = false;
    const int sqlite = code.toInt(&numeric);
    // SQLite's primary codes, also inside an extended one: SQLITE_BUSY 5, SQLITE_LOCKED 6.
    return numeric && ((sqlite & 0xff) == 5 || (sqlite & 0xff) == 6);
}

void retryWhileLocked(std::chrono::milliseconds bound, const std::function<bool()>& attempt) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + bound;
    // The attempt runs before the clock is read, so even a bound of zero gives one try.
    while (attempt() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

} // namespace records
