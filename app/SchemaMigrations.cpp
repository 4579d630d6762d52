#include "app/SchemaMigrations.h"

#include "platform/Logging.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace app::schema {
namespace {

using records::SqlEngine;

// Any number; the stations of one site agree on it because they run the same program.
constexpr qint64 kMigrationLockKey = 0x50726f66; // "Prof"

const char* const kCreateVersionTable = "create table if not exists SCHEMA_VERSION (version int "
                                        "primary key, name varchar(60), applied varchar(20))";

const char* const kCreateOutbox =
    "create table if not exists UPLOAD_OUTBOX (id varchar(20) primary key, payload text, "
    "uploaded integer, failure text, attempts integer, lasttime varchar(20), created varchar(20))";

// PostgreSQL finds a part of a plate through trigrams (contrib's pg_trgm, a trusted extension
// a database owner may create); without it the search still works, scanning the table.
const char* const kPlateTrigrams[] = {
    "create extension if not exists pg_trgm",
    "create index if not exists MEASURE_carnumber_trgm on MEASURE using gin (carnumber "
    "gin_trgm_ops)",
};

// SQLite finds a part of a plate or VIN through an FTS5 table of their trigrams (SQLite 3.34 on;
// Debian 12 has 3.40), which triggers keep in step with MEASURE. Its rows carry MEASURE's rowid,
// so a deletion finds its row at once (the station never runs VACUUM, which could renumber
// them), and the record's id, which the search joins on. A SQLite built without FTS5 keeps
// searching by reading the table.
const char* const kFragmentTrigrams[] = {
    "create virtual table if not exists MEASURE_SEARCH using fts5(id unindexed, carnumber, "
    "vehicleId, tokenize='trigram')",
    "delete from MEASURE_SEARCH",
    "insert into MEASURE_SEARCH(rowid, id, carnumber, vehicleId) select rowid, id, carnumber, "
    "vehicleId from MEASURE",
    "create trigger if not exists MEASURE_SEARCH_insert after insert on MEASURE begin "
    "insert into MEASURE_SEARCH(rowid, id, carnumber, vehicleId) values (new.rowid, new.id, "
    "new.carnumber, new.vehicleId); end",
    "create trigger if not exists MEASURE_SEARCH_delete after delete on MEASURE begin "
    "delete from MEASURE_SEARCH where rowid = old.rowid; end",
    "create trigger if not exists MEASURE_SEARCH_update after update of id, carnumber, vehicleId "
    "on MEASURE begin delete from MEASURE_SEARCH where rowid = old.rowid; "
    "insert into MEASURE_SEARCH(rowid, id, carnumber, vehicleId) values (new.rowid, new.id, "
    "new.carnumber, new.vehicleId); end",
};

// The day page and the query page select by time, optionally by lane; the record page and the
// duplicate question by id (the primary key).
const char* const kIndexes[] = {
    "create index if not exists MEASURE_time on MEASURE (time)",
    "create index if not exists MEASURE_linecode_time on MEASURE (linecode, time)",
    "create index if not exists MEASURE_carnumber on MEASURE (carnumber)",
    "create index if not exists UPLOAD_OUTBOX_pending on UPLOAD_OUTBOX (uploaded, created)",
};

QString forEngine(QString sql, SqlEngine engine) {
    if (engine == SqlEngine::SQLite)
        return sql;
    static const QRegularExpression doubleType(QStringLiteral("\\bdouble\\b"));
    sql.replace(doubleType, QStringLiteral("double precision"));
    // SQLite never enforced the declared lengths, and stations store longer texts than they
    // declare (owners in department varchar(3), picture paths, time stamps with milliseconds):
    // the server takes texts of any length as well.
    static const QRegularExpression boundedText(QStringLiteral("\\b(var)?char\\(\\d+\\)"));
    sql.replace(boundedText, QStringLiteral("varchar"));
    if (sql.startsWith(QLatin1String("create table MEASURE "))) {
        // Ids and times are compared and ordered as texts ("previous", day ranges): in byte
        // order, whatever locale the server's database was created with.
        sql.replace(QStringLiteral("(id varchar primary key"),
                    QStringLiteral("(id varchar collate \"C\" primary key"));
        sql.replace(QStringLiteral(" time varchar"), QStringLiteral(" time varchar collate \"C\""));
    }
    return sql;
}

bool exec(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
          QString* error) {
    QSqlQuery q(db);
    bool ok = false;
    if (values.isEmpty()) {
        // PostgreSQL cannot prepare a table's creation: statements without values run as
        // they are (their text is a fixed literal).
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        ok = ok && q.exec();
    }
    if (!ok)
        *error = QStringLiteral("%1 (%2)").arg(q.lastError().text(), sql);
    return ok;
}

bool hasStationTables(const QSqlDatabase& db) {
    for (const QString& t : db.tables())
        if (t.compare(QLatin1String("MEASURE"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int readVersion(const QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select max(version) from SCHEMA_VERSION")) || !q.next())
        return -1;
    return q.value(0).isNull() ? 0 : q.value(0).toInt();
}

bool recordVersion(const QSqlDatabase& db, const Migration& m, QString* error) {
    return exec(db, QStringLiteral("insert into SCHEMA_VERSION values(?, ?, ?)"),
                {m.version, QString::fromLatin1(m.name),
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
                error);
}

// Optional: inside a savepoint, so a server without pg_trgm keeps the rest of the step.
void addPlateTrigrams(const QSqlDatabase& db) {
    QString error;
    if (!exec(db, QStringLiteral("savepoint plate_trigrams"), {}, &error))
        return;
    for (const char* sql : kPlateTrigrams) {
        if (!exec(db, QString::fromLatin1(sql), {}, &error)) {
            qCWarning(lcApp).noquote()
                << "no trigram index for plate searches (install postgresql-contrib):" << error;
            exec(db, QStringLiteral("rollback to savepoint plate_trigrams"), {}, &error);
            return;
        }
    }
    exec(db, QStringLiteral("release savepoint plate_trigrams"), {}, &error);
}

// Optional as the trigrams on PostgreSQL: without FTS5 nothing of it stays and the rest goes on.
void addFragmentTrigrams(const QSqlDatabase& db) {
    QString error;
    if (!exec(db, QStringLiteral("savepoint fragment_trigrams"), {}, &error))
        return;
    for (const char* sql : kFragmentTrigrams) {
        if (!exec(db, QString::fromLatin1(sql), {}, &error)) {
            qCWarning(lcApp).noquote() << "no trigram table for plate and VIN searches:" << error;
            exec(db, QStringLiteral("rollback to savepoint fragment_trigrams"), {}, &error);
            return;
        }
    }
    exec(db, QStringLiteral("release savepoint fragment_trigrams"), {}, &error);
}

// One step inside one transaction; *reached is the version after it (unchanged when there was
// nothing left to do).
bool step(const QSqlDatabase& db, const SeedPasswords& seeds, int* reached, QString* error) {
    QSqlDatabase conn = db;
    if (!conn.transaction()) {
        *error = conn.lastError().text();
        return false;
    }
    const SqlEngine engine = records::engineOf(db);
    const auto fail = [&] {
        conn.rollback();
        return false;
    };
    if (engine == SqlEngine::PostgreSQL &&
        !exec(db, QStringLiteral("select pg_advisory_xact_lock(?)"), {kMigrationLockKey}, error))
        return fail();
    const bool stationTables = hasStationTables(db);
    if (!exec(db, QString::fromLatin1(kCreateVersionTable), {}, error))
        return fail();
    int version = readVersion(db);
    if (version < 0) {
        *error = QStringLiteral("SCHEMA_VERSION cannot be read");
        return fail();
    }
    const QList<Migration> all = migrations();
    if (version == 0 && stationTables) {
        // A station database from before the numbered steps: its tables are version 1.
        if (!recordVersion(db, all.first(), error))
            return fail();
        version = 1;
    }
    if (version < latestVersion()) {
        const Migration& next = all[version];
        for (const Statement& s : migrationStatements(next.version, engine, seeds))
            if (!exec(db, s.sql, s.values, error))
                return fail();
        if (next.version == 4 && engine == SqlEngine::PostgreSQL)
            addPlateTrigrams(db);
        if (next.version == 5 && engine == SqlEngine::SQLite && stationTables)
            addFragmentTrigrams(db);
        if (!recordVersion(db, next, error))
            return fail();
        version = next.version;
        qCInfo(lcApp) << "database upgraded to version" << version << next.name;
    }
    if (!conn.commit()) {
        *error = conn.lastError().text();
        return fail();
    }
    *reached = version;
    return true;
}

} // namespace

QList<Migration> migrations() {
    return {{1, "station tables"},
            {2, "upload outbox"},
            {3, "query indexes"},
            {4, "plate search index"},
            {5, "plate and VIN trigrams on SQLite"}};
}

int latestVersion() {
    return migrations().last().version;
}

QList<Statement> migrationStatements(int version, SqlEngine engine, const SeedPasswords& seeds) {
    QList<Statement> out;
    switch (version) {
    case 1:
        out = newDatabaseScript(seeds);
        break;
    case 2:
        out.append({QString::fromLatin1(kCreateOutbox), {}});
        break;
    case 3:
        for (const char* sql : kIndexes)
            out.append({QString::fromLatin1(sql), {}});
        break;
    default:
        break;
    }
    for (Statement& s : out)
        s.sql = forEngine(s.sql, engine);
    return out;
}

int schemaVersion(const QSqlDatabase& db) {
    for (const QString& t : db.tables())
        if (t.compare(QLatin1String("SCHEMA_VERSION"), Qt::CaseInsensitive) == 0)
            return readVersion(db);
    return 0;
}

MigrationResult migrate(const QSqlDatabase& db, const SeedPasswords& seeds) {
    MigrationResult r;
    r.from = schemaVersion(db);
    r.to = r.from;
    while (r.to < latestVersion()) {
        int reached = r.to;
        if (!step(db, seeds, &reached, &r.error)) {
            qCWarning(lcApp).noquote() << "database upgrade stopped at version" << r.to << ":"
                                       << r.error;
            return r;
        }
        if (reached == r.to) // nothing left: another station did it in the meantime
            break;
        r.to = reached;
    }
    r.ok = true;
    return r;
}

} // namespace app::schema
