#include "records/RecordStore.h"

#include "records/MeasureColumns.h"

#include "platform/Logging.h"

#include <QSqlError>
#include <QSqlRecord>

namespace records {
namespace {

const char* const kInsertMeasure =
    "insert into MEASURE values(?, ?, ?, ?, ?,  ?, ?, ?, ?, ?,   ?, ?, ?, ?, ?,   ?, ?, ?, ?, ? ,  "
    "?, ?, ?, ?, ?,  ?, ?, ?, ?, ?,  ?, ?, ?, ?, ?,  ?, ?, ?, ?, ?,  ? )";

bool run(QSqlQuery& q, const QString& sql, const QVariantList& values) {
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec();
}

} // namespace

RecordStore::RecordStore(const QString& connectionName) : connection_(connectionName) {}

StationIdentity RecordStore::firstSettingRow() const {
    QSqlQuery q(database());
    if (!q.exec(QStringLiteral("select * from SETTING"))) {
        qCWarning(lcRecords) << "reading SETTING failed:" << q.lastError().text();
        return {};
    }
    if (!q.next())
        return {};
    return {q.value(1).toString(), q.value(2).toString()};
}

QString RecordStore::reportDepartment() const {
    QSqlQuery q(database());
    if (!run(q, QStringLiteral("select * from SETTING where id = ?"), {QStringLiteral("2014")})) {
        qCWarning(lcRecords) << "reading SETTING '2014' failed:" << q.lastError().text();
        return {};
    }
    return q.next() ? q.value(1).toString() : QString();
}

RecordStore::Found RecordStore::findOne(const QString& sql, const QVariantList& values) const {
    QSqlQuery q(database());
    Found f;
    if (!run(q, sql, values)) {
        f.error = q.lastError().text();
        qCWarning(lcRecords) << "record lookup failed:" << f.error << sql;
        return f;
    }
    if (!q.next()) {
        f.status = Lookup::Absent;
        return f;
    }
    f.status = Lookup::Found;
    f.record = storedRecord(q.record());
    return f;
}

RecordStore::Found RecordStore::find(const QString& id) const {
    return findOne(QStringLiteral("select * from measure where id  = ?"), {id});
}

RecordStore::Found RecordStore::newest() const {
    return findOne(
        QStringLiteral("select * from measure where id  = (select max(id) from measure)"), {});
}

RecordStore::Found RecordStore::oldest() const {
    return findOne(
        QStringLiteral("select * from measure where id  = (select min(id) from measure)"), {});
}

RecordStore::Found RecordStore::previous(const QString& key) const {
    if (key.isEmpty())
        return newest();
    return findOne(QStringLiteral("select * from measure where id  = (select max(id) from "
                                  "measure where id < ?  )"),
                   {key});
}

RecordStore::Found RecordStore::next(const QString& key) const {
    if (key.isEmpty())
        return oldest();
    return findOne(QStringLiteral("select * from measure where id  = (select min(id) from "
                                  "measure where id > ?  )"),
                   {key});
}

RecordStore::Lookup RecordStore::contains(const QString& id) const {
    return contains(id, nullptr);
}

RecordStore::Lookup RecordStore::contains(const QString& id, QString* error) const {
    QSqlQuery q(database());
    if (!run(q, QStringLiteral("select * from MEASURE where id = ?"), {id})) {
        qCWarning(lcRecords) << "duplicate check failed:" << q.lastError().text();
        if (error)
            *error = q.lastError().text();
        return Lookup::Failed;
    }
    return q.next() ? Lookup::Found : Lookup::Absent;
}

RecordStore::InsertResult RecordStore::insert(const QVariantList& row, ExistingRow existing) const {
    InsertResult result;
    if (row.size() != MeasureColumnCount) {
        result.error = QStringLiteral("a record has %1 values, not %2")
                           .arg(row.size())
                           .arg(int(MeasureColumnCount));
        return result;
    }
    QSqlDatabase db = database();
    if (!db.transaction()) {
        result.error = db.lastError().text();
        qCWarning(lcRecords) << "cannot begin a transaction:" << result.error;
        return result;
    }
    const QString id = row[ColId].toString();
    QString checkError;
    switch (contains(id, &checkError)) {
    case Lookup::Found:
        if (existing == ExistingRow::Refuse) {
            db.rollback();
            result.status = InsertStatus::Duplicate;
            return result;
        }
        result.replaced = true;
        break;
    case Lookup::Failed:
        db.rollback();
        // The operator reads why (a lock held elsewhere, an unreadable file), not only where.
        result.error = QStringLiteral("duplicate check failed: %1").arg(checkError);
        return result;
    case Lookup::Absent:
        break;
    }
    QSqlQuery q(db);
    if (result.replaced) {
        if (!run(q, QStringLiteral("delete from MEASURE where id = ?"), {id})) {
            result.error = q.lastError().text();
            qCWarning(lcRecords) << "removing the stored record" << id << "failed:" << result.error;
            q.finish();
            db.rollback();
            result.replaced = false;
            return result;
        }
        q.finish();
    }
    if (!run(q, QString::fromLatin1(kInsertMeasure), row)) {
        result.error = q.lastError().text();
        qCWarning(lcRecords) << "insert into MEASURE failed:" << result.error;
        q.finish();
        db.rollback();
        result.replaced = false;
        return result;
    }
    q.finish();
    if (!db.commit()) {
        result.error = db.lastError().text();
        qCWarning(lcRecords) << "commit of the record failed:" << result.error;
        db.rollback();
        result.replaced = false;
        return result;
    }
    result.status = InsertStatus::Stored;
    return result;
}

QSqlQuery RecordStore::select(const QueryFilter& filter) const {
    const BoundQuery bound = measureQuery(filter);
    QSqlQuery q(database());
    if (!run(q, bound.sql, bound.values))
        qCWarning(lcRecords) << "record query failed:" << q.lastError().text();
    return q;
}

} // namespace records
