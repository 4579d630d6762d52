/*
 * Keeps unsent rows in a one-table SQLite queue, each as JSON text with its replace flag. A row
 * enters through put; first hands out the lowest seq whose failure column is null, and the caller
 * ends that entry with remove or setAside. Until one of them succeeds, first returns the same
 * entry again. open has to run before the rest, since they look the connection up by name without
 * opening it.
 */
#include "records/PendingSaves.h"

#include "platform/Logging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace records {
namespace {

bool run(QSqlQuery& q, const char* what) {
    if (q.exec())
        return true;
    qCWarning(lcRecords).noquote() << "local save queue:" << what
                                   << "failed:" << q.lastError().text();
    return false;
}

} // namespace

PendingSaves::PendingSaves(QString file, QString connectionName)
    : file_(std::move(file)),
      connection_(connectionName.isEmpty() ? QStringLiteral("profilon-pending:") + file_
                                           : std::move(connectionName)) {}

PendingSaves::~PendingSaves() {
    {
        // The handle lives in its own scope because removeDatabase expects that no QSqlDatabase
        // object for the connection is left.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

bool PendingSaves::open(QString* error) {
    // A second call reuses the registered connection; addDatabase under a name in use would throw
    // the old one away.
    QSqlDatabase db = QSqlDatabase::contains(connection_)
                          ? QSqlDatabase::database(connection_, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(file_);
    if (!db.isOpen() && !db.open()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    // autoincrement never reuses a seq, even after deletes, so sorting by it keeps the order of
    // the saves.
    q.prepare(QStringLiteral("create table if not exists PENDING_SAVE (seq integer primary key "
                             "autoincrement, id text, replace integer, row text, failure text)"));
    if (!run(q, "create table")) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

bool PendingSaves::put(const QVariantList& row, bool replace) {
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(
        QStringLiteral("insert into PENDING_SAVE (id, replace, row) values (?, ?, ?)"));
    q.addBindValue(row.isEmpty() ? QString() : row.first().toString());
    q.addBindValue(replace ? 1 : 0);
    q.addBindValue(encode(row));
    return run(q, "put");
}

std::optional<PendingSaves::Entry> PendingSaves::first() const {
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("select seq, replace, row from PENDING_SAVE where failure is null "
                             "order by seq limit 1"));
    // An empty queue and a failed read both come back as nullopt.
    if (!run(q, "read") || !q.next())
        return std::nullopt;
    Entry e;
    e.seq = q.value(0).toLongLong();
    e.replace = q.value(1).toInt() != 0;
    const std::optional<QVariantList> row = decode(q.value(2).toString());
    if (!row) {
        const_cast<PendingSaves*>(this)->setAside(e.seq, QStringLiteral("unreadable row"));
        return first();
    }
    e.row = *row;
    return e;
}

bool PendingSaves::remove(qint64 seq) {
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("delete from PENDING_SAVE where seq = ?"));
    q.addBindValue(seq);
    return run(q, "remove");
}

bool PendingSaves::setAside(qint64 seq, const QString& reason) {
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("update PENDING_SAVE set failure = ? where seq = ?"));
    // A null text would be bound as NULL and leave the entry among the waiting ones, so a missing
    // reason gets a fixed word.
    q.addBindValue(reason.isEmpty() ? QStringLiteral("refused") : reason);
    q.addBindValue(seq);
    return run(q, "set aside");
}

int PendingSaves::waiting() const {
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // The same condition as in first(), so entries set aside do not count as waiting.
    q.prepare(QStringLiteral("select count(*) from PENDING_SAVE where failure is null"));
    if (!run(q, "count") || !q.next())
        return 0;
    return q.value(0).toInt();
}

// Booleans stay JSON booleans so they are bound as booleans again; other non-null values become
// text. A serial number A1, true and a NULL give ["A1",true,null].
QString PendingSaves::encode(const QVariantList& row) {
    QJsonArray values;
    for (const QVariant& v : row) {
        // A null text binds as NULL, as the store's driver would bind it.
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull()))
            values.append(QJsonValue::Null);
        else if (v.typeId() == QMetaType::Bool)
            values.append(v.toBool());
        else
            values.append(v.toString());
    }
    return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

// Accepts just the kinds of value encode writes. A number or a nested array rejects the whole
// text, because skipping it would shift the later values into the wrong columns.
std::optional<QVariantList> PendingSaves::decode(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QVariantList row;
    for (const QJsonValue& v : doc.array()) {
        if (v.isNull())
            row.append(QVariant(QMetaType::fromType<QString>()));
        else if (v.isBool())
            row.append(v.toBool());
        else if (v.isString()) {
            // An empty field is an empty text, never NULL: keep the text non-null.
            const QString s = v.toString();
            row.append(s.isNull() ? QString::fromLatin1("", 0) : s);
        }
        else
            return std::nullopt;
    }
    return row;
}

} // namespace records
