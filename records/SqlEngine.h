#pragma once

#include <QSqlDatabase>
#include <QSqlDriver>

namespace records {

// The two engines a station's records can live on. Every statement is written for both; where
// their SQL differs (column types, case of LIKE, locking) the code asks which one it talks to.
enum class SqlEngine {
    SQLite,     // the station's own file (QSQLITE), the default
    PostgreSQL, // a site's server shared by its lanes (QPSQL)
};

inline SqlEngine engineOf(const QSqlDatabase& db) {
    return db.driverName() == QLatin1String("QPSQL") ? SqlEngine::PostgreSQL : SqlEngine::SQLite;
}

} // namespace records
