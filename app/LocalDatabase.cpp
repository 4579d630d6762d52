/*
 * Opens the database that holds the station's records and reduces the outcome to one
 * DatabaseOpenResult, from which the message functions pick their texts. openRecordDatabase reads
 * the settings first: SQLite goes to openDatabase, which upgrades or creates the file, and other
 * settings go to the server path. There the order is connection, local save queue, migration,
 * waiting saves and account cache, and a server that is away ends the sequence after the queue
 * with the cached accounts opened.
 */
#include "app/LocalDatabase.h"

#include "app/AccountCache.h"

#include "app/SchemaMigrations.h"

#include "records/DatabaseSettings.h"
#include "records/PendingSaves.h"
#include "records/RecordStore.h"

#include "platform/Logging.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace app {
namespace {

// SQLite opens lazily: a file that is not a database opens fine and fails on the first read.
// Reading the schema catalogue turns that into an open failure instead of errors later on.
bool answersQueries(const QSqlDatabase& db) {
    // count(*) gives one row even for an empty catalogue, so a valid database without tables
    // passes, while a file that SQLite cannot read fails at exec.
    QSqlQuery probe(db);
    if (probe.exec(QStringLiteral("select count(*) from sqlite_master")) && probe.next())
        return true;
    qCWarning(lcApp) << "database does not answer:" << probe.lastError().text();
    return false;
}

// The one table MEASURE stands for the whole set. Case is ignored, as SQLite itself ignores it in
// table names.
bool hasStationTables(const QSqlDatabase& db) {
    return db.tables().contains(QStringLiteral("MEASURE"), Qt::CaseInsensitive);
}

QString connectionOrDefault(const QString& name) {
    return name.isEmpty() ? QString::fromLatin1(QSqlDatabase::defaultConnection) : name;
}

} // namespace

FailureMessage failureMessage(DatabaseOpenResult r) {
    switch (r) {
    case DatabaseOpenResult::ExistingNotOpenable:
        return {QString::fromUtf8(kExistingNotOpenableTitle),
                QString::fromUtf8(kExistingNotOpenableText)};
    case DatabaseOpenResult::NotCreatable:
        return {QString::fromUtf8(kNotCreatableTitle), QString::fromUtf8(kNotCreatableText)};
    case DatabaseOpenResult::ServerRefused:
        return {QString::fromUtf8(kServerRefusedTitle), QString::fromUtf8(kServerRefusedText)};
    // Results without a failure text are listed instead of caught by a default, so the compiler
    // can warn when a new enum value is not handled here.
    case DatabaseOpenResult::OpenedExisting:
    case DatabaseOpenResult::CreatedNew:
    case DatabaseOpenResult::ServerAway:
        break;
    }
    return {};
}

FailureMessage startupNotice(DatabaseOpenResult r) {
    if (r == DatabaseOpenResult::ServerAway)
        return {QString::fromUtf8(kServerAwayTitle), QString::fromUtf8(kServerAwayText)};
    return {};
}

DatabaseOpenResult openDatabase(const schema::SeedPasswords& seeds, const QString& path,
                                const QString& connectionName) {
    const QString connection = connectionOrDefault(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);

    // This has to be asked before open(), because SQLite creates a missing file when it opens it,
    // and afterwards the two cases look alike.
    if (QFileInfo::exists(path)) {
        if (!db.open() || !answersQueries(db)) {
            qCWarning(lcApp) << "cannot open existing database" << path << db.lastError().text();
            db.close();
            return DatabaseOpenResult::ExistingNotOpenable;
        }
        // An older station's file gains what later versions added; its rows stay as they are.
        // It still works without them, so a failed upgrade is logged and start-up goes on.
        if (hasStationTables(db))
            schema::migrate(db, seeds);
        return DatabaseOpenResult::OpenedExisting;
    }

    if (!db.open()) {
        qCWarning(lcApp) << "cannot create database" << path << db.lastError().text();
        return DatabaseOpenResult::NotCreatable;
    }
    schema::migrate(db, seeds);
    qCInfo(lcApp) << "created new database" << path;
    return DatabaseOpenResult::CreatedNew;
}

DatabaseOpenResult openRecordDatabase(const schema::SeedPasswords& seeds, const QSettings& settings,
                                      const QString& path, const QString& connectionName) {
    const records::DatabaseSettings where = records::readDatabaseSettings(settings);
    // Settings that are not usable do not fall back to the local file. They go on to
    // openRecordConnection, whose outcome decides how the start ends.
    if (where.usable() && where.engine == records::SqlEngine::SQLite)
        return openDatabase(seeds, path, connectionName);

    const QString connection = connectionOrDefault(connectionName);
    const records::ConnectionOutcome opened =
        records::openRecordConnection(where, path, connection);
    if (opened.refused) {
        qCWarning(lcApp).noquote() << "record server settings refused:" << opened.error;
        return DatabaseOpenResult::ServerRefused;
    }
    const records::RecordStore store(connection);
    // The queue is attached before the server's state is looked at, so that saves have a place to
    // wait in the ServerAway case too. If it cannot be opened, that is logged and start-up goes on
    // without it.
    auto queue = std::make_shared<records::PendingSaves>(
        QFileInfo(path).dir().filePath(QString::fromLatin1(kPendingSavesFile)));
    // The directory has to exist before the queue is opened in it; with a record server, no
    // earlier step here has made it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString queueError;
    if (queue->open(&queueError))
        store.attachLocalQueue(queue);
    else
        qCWarning(lcApp).noquote() << "the local save queue" << queue->file()
                                   << "cannot be opened:" << queueError;
    const QString accounts = QFileInfo(path).dir().filePath(QString::fromLatin1(kAccountCacheFile));
    if (!opened.open) {
        // The login checks the accounts the server gave at its last start here.
        if (!openAccountCache(accounts))
            qCWarning(lcApp).noquote() << "no account cache" << accounts << "- the login needs the record server";
        return DatabaseOpenResult::ServerAway;
    }
    // Migration comes before flushPending because the waiting saves go into the tables it brings
    // up to date. A failure ends the start here, whereas openDatabase goes on without looking at
    // the result.
    const schema::MigrationResult migrated = schema::migrate(store.database(), seeds);
    if (!migrated.ok) {
        qCWarning(lcApp).noquote() << "the record server's schema cannot be brought up to date:"
                                   << migrated.error;
        return DatabaseOpenResult::ServerRefused;
    }
    store.flushPending();
    // The result is not needed: a failed refresh logs its reason, and loginDatabase prefers the
    // default connection while that is open.
    refreshAccountCache(store.database(), accounts);
    return DatabaseOpenResult::OpenedExisting;
}

} // namespace app
