#pragma once

#include <QSqlError>

#include <chrono>
#include <functional>

namespace records {

// How long a save or a lookup of the station's records keeps trying while another program
// holds the database locked, and how long each of its statements waits for the lock.
inline constexpr std::chrono::milliseconds kLockBound{5000};
inline constexpr std::chrono::milliseconds kStatementLockWait{1000};

// Did a statement fail because another connection holds the database, or the rows it needs,
// locked (SQLite "database is locked" / "database table is locked", PostgreSQL
// lock_not_available after lock_timeout)? Such a statement may well succeed a moment later.
bool lockedByAnother(const QSqlError& error);

// Runs attempt until it reports no lock, or until bound has passed since the first attempt;
// between attempts it pauses a little, so a lock held for a moment delays the work and one
// held for good fails it within about bound plus one statement's own wait. attempt returns
// whether it met a lock; the last attempt's outcome is the caller's.
void retryWhileLocked(std::chrono::milliseconds bound, const std::function<bool()>& attempt);

} // namespace records
