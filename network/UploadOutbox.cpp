/*
 * Stores each upload's payload as JSON in one row per record and keeps the state of its attempts
 * beside it. put() creates or resets the row, record() writes what an attempt gave, and pending()
 * and entry() supply what is needed to try again. Only put() creates the table by itself; before
 * it exists the others log the database's error and return false, no entry or an empty list. The
 * connection is looked up by name in each call, so no handle is kept.
 */
#include "network/UploadOutbox.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace network {

Q_DECLARE_LOGGING_CATEGORY(lcNetwork)

namespace {

// An empty name must not be passed on: Qt would look for a connection of that name instead of
// taking the default one.
QSqlDatabase database(const QString& connection) {
    return connection.isEmpty() ? QSqlDatabase::database() : QSqlDatabase::database(connection);
}

// The query must be prepared and bound already. A failed prepare() is not checked by the callers;
// it surfaces here as a failed exec().
bool run(QSqlQuery& query, const char* what) {
    if (query.exec())
        return true;
    qCWarning(lcNetwork).noquote() << "upload outbox:" << what << "failed:" << query.lastError().text();
    return false;
}

} // namespace

UploadOutbox::UploadOutbox(QString connectionName) : connection_(std::move(connectionName)) {}

bool UploadOutbox::ensureTable() {
    QSqlQuery q(database(connection_));
    // Run as it is, not prepared: PostgreSQL cannot prepare a table's creation. A fixed text.
    if (q.exec(QStringLiteral("create table if not exists UPLOAD_OUTBOX (id varchar(20) primary key, payload text, "
                              "uploaded integer, failure text, attempts integer, lasttime varchar(20), "
                              "created varchar(20))")))
        return true;
    qCWarning(lcNetwork).noquote() << "upload outbox: create table failed:" << q.lastError().text();
    return false;
}

// Saving an id again starts it afresh: a row with uploaded 1 and attempts 3 goes back to 0 and 0
// with no failure text, so pending() lists it again.
bool UploadOutbox::put(const QString& id, const UploadPayload& payload) {
    if (!ensureTable())
        return false;
    QSqlQuery q(database(connection_));
    // An upsert both SQLite (3.24 on) and PostgreSQL understand, so the outbox can live on the
    // site's record server as well.
    q.prepare(QStringLiteral("insert into UPLOAD_OUTBOX (id, payload, uploaded, failure, attempts, "
                             "lasttime, created) values (?, ?, 0, '', 0, '', ?) on conflict (id) do "
                             "update set payload = excluded.payload, uploaded = 0, failure = '', "
                             "attempts = 0, lasttime = '', created = excluded.created"));
    q.addBindValue(id);
    q.addBindValue(QString::fromUtf8(QJsonDocument(payload.toJson()).toJson(QJsonDocument::Compact)));
    q.addBindValue(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    return run(q, "put");
}

// The attempt is counted by the database itself. An id without a row is no error: the update
// changes nothing and the result is still true.
bool UploadOutbox::record(const QString& id, const UploadOutcome& outcome, const QDateTime& when) {
    const bool uploaded = outcome.complete();
    QSqlQuery q(database(connection_));
    q.prepare(QStringLiteral("update UPLOAD_OUTBOX set uploaded = ?, failure = ?, attempts = attempts + 1, "
                             "lasttime = ? where id = ?"));
    // Values bind by position, in the order uploaded, failure, lasttime, id; attempts has no
    // placeholder.
    q.addBindValue(uploaded ? 1 : 0);
    // Empty for a complete upload, so a success also clears the text of an earlier failure.
    q.addBindValue(outcome.failure());
    q.addBindValue(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    q.addBindValue(id);
    if (!run(q, "record"))
        return false;
    // The record's own upload mark, as the query page shows it.
    QSqlQuery mark(database(connection_));
    mark.prepare(QStringLiteral("update MEASURE set isupload = ? where id = ?"));
    mark.addBindValue(uploaded ? QStringLiteral("是") : QStringLiteral("否"));
    mark.addBindValue(id);
    // A failure here is logged but not returned, because pending() goes by UPLOAD_OUTBOX and not
    // by this mark.
    run(mark, "mark the record");
    return true;
}

std::optional<UploadOutbox::Entry> UploadOutbox::entry(const QString& id) const {
    QSqlQuery q(database(connection_));
    // The order of the columns fixes the indexes 0 to 5 used below; change both together.
    q.prepare(QStringLiteral("select id, uploaded, failure, attempts, lasttime, payload from UPLOAD_OUTBOX where id = ?"));
    q.addBindValue(id);
    // A failed query and an unknown id both give nullopt, but only the failed query is logged.
    if (!run(q, "read") || !q.next())
        return std::nullopt;
    Entry e;
    e.id = q.value(0).toString();
    e.uploaded = q.value(1).toInt() != 0;
    e.failure = q.value(2).toString();
    e.attempts = q.value(3).toInt();
    e.lastAttempt = q.value(4).toString();
    // Text that is not JSON becomes an empty object, which fromJson() refuses for its missing
    // "keys", so damaged text never yields a blank payload.
    const auto payload = UploadPayload::fromJson(QJsonDocument::fromJson(q.value(5).toString().toUtf8()).object());
    if (!payload) {
        qCWarning(lcNetwork).noquote() << "upload outbox: unreadable payload of" << id;
        return std::nullopt;
    }
    e.payload = *payload;
    return e;
}

// Uploads never tried and uploads that failed are listed alike. An empty list can also mean that
// the query failed, which only the log tells.
QStringList UploadOutbox::pending() const {
    QStringList ids;
    QSqlQuery q(database(connection_));
    q.prepare(QStringLiteral("select id from UPLOAD_OUTBOX where uploaded = 0 order by created"));
    if (run(q, "list"))
        while (q.next())
            ids << q.value(0).toString();
    return ids;
}

} // namespace network
