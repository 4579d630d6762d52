#pragma once

// The station's accounts as the record server last gave them, kept in a file beside the
// station's database, so that the login still works while the server is away (the records
// then wait in the local queue). The file holds what the server holds (the names, the password
// digests, the rights), readable by the station's user only. A password changed on the server
// reaches the file at the next start that finds the server.

#include <QSqlDatabase>
#include <QString>

namespace app {

inline constexpr const char* kAccountCacheFile = "accounts-cache.db";
inline constexpr const char* kAccountCacheConnection = "profilon-account-cache";

// Replaces the file's accounts by the server's USERS rows, all at once; false (logged) when the
// server's rows cannot be read or the file cannot be written, which leaves the file as it was.
bool refreshAccountCache(const QSqlDatabase& server, const QString& cacheFile);

// Opens the file under kAccountCacheConnection for the login; false when there is none yet (the
// server was never reached from this station) or it cannot be read.
bool openAccountCache(const QString& cacheFile);

// Where the login checks an account: the process's default connection while it is open,
// otherwise the account cache (when it was opened).
QSqlDatabase loginDatabase();

} // namespace app
