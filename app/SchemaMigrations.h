#pragma once

#include "app/DatabaseSchema.h"

#include "records/SqlEngine.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace app::schema {

// The station's tables are created and upgraded by numbered steps; SCHEMA_VERSION keeps one row
// per step applied, so a database says itself how far it is, on SQLite as on PostgreSQL.
struct Migration {
    int version;
    const char* name;
};

// Every step in order: 1 the station's tables and their first rows, 2 the upload outbox,
// 3 the indexes that the query page and the office's searches use, 4 on PostgreSQL a trigram
// index for plate parts (when the server has pg_trgm; nothing on SQLite), 5 on SQLite an FTS5
// trigram table of plates and VINs kept by triggers (nothing on PostgreSQL).
QList<Migration> migrations();
int latestVersion();

// The statements of one step for one engine. The SQL is the same text on both but for the
// column types PostgreSQL spells differently (double precision) and the collation of the texts
// that are ordered and compared by range (ids, times): byte order, as SQLite compares them.
QList<Statement> migrationStatements(int version, records::SqlEngine engine,
                                     const SeedPasswords& seeds);

struct MigrationResult {
    bool ok = false;
    int from = 0; // version found
    int to = 0;   // version reached
    QString error;
};

// Brings db to latestVersion(), each step with its version row in one transaction (PostgreSQL
// also holds an advisory lock, so stations starting together migrate once). A database that
// holds the station's tables but no SCHEMA_VERSION (every station before this one) counts as
// version 1: its rows are kept and never re-seeded.
MigrationResult migrate(const QSqlDatabase& db, const SeedPasswords& seeds);

// The version recorded in db; 0 without SCHEMA_VERSION, -1 when it cannot be read.
int schemaVersion(const QSqlDatabase& db);

} // namespace app::schema
