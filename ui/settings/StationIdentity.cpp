/*
 * Reads and updates row '2014' of SETTING over a named database connection, and tells whether that
 * row belongs to a whole site. Both writers prepare their own statement and share runUpdate, which
 * turns the outcome into an IdentitySave. Failures are logged and returned as values, so callers
 * must check the result. SettingsStore asks identityRowShared first and picks the writer by the
 * answer.
 */
#include "ui/settings/StationIdentity.h"

#include "app/DatabaseSchema.h"
#include "records/SqlEngine.h"
#include "ui/settings/SettingsLog.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace ui::settings {
namespace {

QSqlDatabase connection(const QString& name) {
    return name.isEmpty() ? QSqlDatabase::database() : QSqlDatabase::database(name);
}

} // namespace

std::optional<StationIdentity> readStationIdentity(const QString& connectionName) {
    QSqlDatabase db = connection(connectionName);
    // A closed connection gives nullopt without a log line, unlike a failed query.
    if (!db.isOpen())
        return std::nullopt;
    QSqlQuery q(db);
    const bool prepared = q.prepare(QStringLiteral("select * from SETTING where id = ?"));
    if (prepared)
        q.addBindValue(QString::fromLatin1(app::schema::kSettingRowId));
    // A failed prepare skips exec(), so lastError() still describes the prepare.
    if (!prepared || !q.exec()) {
        qCWarning(lcSettings) << "SETTING read failed:" << q.lastError().text();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    // Columns by position as existing databases have them: id, dept, linecode, updatetime.
    return StationIdentity{q.value(1).toString(), q.value(2).toString()};
}

namespace {

// Takes the prepare result too, so both kinds of failure are logged and reported in one place.
IdentitySave runUpdate(QSqlQuery& q, bool prepared) {
    if (!prepared || !q.exec()) {
        qCWarning(lcSettings) << "SETTING update failed:" << q.lastError().text();
        return IdentitySave::Failed;
    }
    // The update never inserts: zero affected rows means that no row has the id, which is not a
    // database error.
    return q.numRowsAffected() > 0 ? IdentitySave::Saved : IdentitySave::RowMissing;
}

// Without an AM/PM marker hh counts 24 hours, so five past two in the afternoon ends in "14:05".
QString stamp(const QDateTime& now) {
    return now.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

} // namespace

IdentitySave writeStationIdentity(const StationIdentity& identity, const QDateTime& now,
                                  const QString& connectionName) {
    QSqlDatabase db = connection(connectionName);
    QSqlQuery q(db);
    // The row id is a fixed literal of the statement; every operator value is bound.
    const bool prepared = q.prepare(QStringLiteral(
        "update SETTING set dept = ? , linecode = ? , updatetime = ? where id = '2014'"));
    if (prepared) {
        // Bound by position: the order must follow the question marks, dept, linecode, updatetime.
        q.addBindValue(identity.department);
        q.addBindValue(identity.lineCode);
        q.addBindValue(stamp(now));
    }
    return runUpdate(q, prepared);
}

IdentitySave writeDepartment(const QString& department, const QDateTime& now,
                             const QString& connectionName) {
    QSqlDatabase db = connection(connectionName);
    QSqlQuery q(db);
    const bool prepared =
        q.prepare(QStringLiteral("update SETTING set dept = ? , updatetime = ? where id = '2014'"));
    if (prepared) {
        q.addBindValue(department);
        q.addBindValue(stamp(now));
    }
    return runUpdate(q, prepared);
}

bool identityRowShared(const QString& connectionName) {
    // Asked without opening: a connection that is not there is not a server's.
    const QString name = connectionName.isEmpty()
                             ? QString::fromLatin1(QSqlDatabase::defaultConnection)
                             : connectionName;
    // contains() comes first so that an unknown name is never looked up; the false keeps
    // database() from opening the connection.
    return QSqlDatabase::contains(name) &&
           records::engineOf(QSqlDatabase::database(name, false)) == records::SqlEngine::PostgreSQL;
}

} // namespace ui::settings
