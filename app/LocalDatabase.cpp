#include "app/LocalDatabase.h"

#include "platform/Logging.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace app {
namespace {

// SQLite opens lazily: a file that is not a database opens fine and fails on the first read.
// Reading the schema catalogue turns that into an open failure instead of errors later on.
bool answersQueries(const QSqlDatabase& db) {
    QSqlQuery probe(db);
    if (probe.exec(QStringLiteral("select count(*) from sqlite_master")) && probe.next())
        return true;
    qCWarning(lcApp) << "database does not answer:" << probe.lastError().text();
    return false;
}

void runScript(const QSqlDatabase& db, const QList<schema::Statement>& script) {
    for (const schema::Statement& s : script) {
        QSqlQuery q(db);
        bool ok = q.prepare(s.sql);
        if (ok) {
            for (const QVariant& v : s.values)
                q.addBindValue(v);
            ok = q.exec();
        }
        if (!ok)
            qCWarning(lcApp) << "new database statement failed:" << q.lastError().text() << s.sql;
    }
}

} // namespace

FailureMessage failureMessage(DatabaseOpenResult r) {
    switch (r) {
    case DatabaseOpenResult::ExistingNotOpenable:
        return {QString::fromUtf8(kExistingNotOpenableTitle),
                QString::fromUtf8(kExistingNotOpenableText)};
    case DatabaseOpenResult::NotCreatable:
        return {QString::fromUtf8(kNotCreatableTitle), QString::fromUtf8(kNotCreatableText)};
    case DatabaseOpenResult::OpenedExisting:
    case DatabaseOpenResult::CreatedNew:
        break;
    }
    return {};
}

DatabaseOpenResult openDatabase(const schema::SeedPasswords& seeds, const QString& path,
                                const QString& connectionName) {
    const QString connection = connectionName.isEmpty()
                                   ? QString::fromLatin1(QSqlDatabase::defaultConnection)
                                   : connectionName;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);

    if (QFileInfo::exists(path)) {
        if (!db.open() || !answersQueries(db)) {
            qCWarning(lcApp) << "cannot open existing database" << path << db.lastError().text();
            db.close();
            return DatabaseOpenResult::ExistingNotOpenable;
        }
        return DatabaseOpenResult::OpenedExisting;
    }

    if (!db.open()) {
        qCWarning(lcApp) << "cannot create database" << path << db.lastError().text();
        return DatabaseOpenResult::NotCreatable;
    }
    runScript(db, schema::newDatabaseScript(seeds));
    qCInfo(lcApp) << "created new database" << path;
    return DatabaseOpenResult::CreatedNew;
}

} // namespace app
