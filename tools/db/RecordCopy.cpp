/*
 * Copies a station's measurement rows and its upload outbox between two database connections that
 * are already open. Each MEASURE row is read by column position, brought into the store's form and
 * handed to RecordStore, whose answer decides which counter goes up. The outbox follows with plain
 * SQL, where the conflict clause takes care of entries already present. One row that fails is
 * logged and passed over, so the rest still get across.
 */
#include "tools/db/RecordCopy.h"

#include "records/MeasureColumns.h"
#include "records/RecordStore.h"

#include "platform/Logging.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tools::db {
namespace {

// Letter case is ignored because servers differ in how they report unquoted names; PostgreSQL
// folds them to lower case.
bool hasTable(const QSqlDatabase& db, const char* name) {
    return db.tables().contains(QString::fromLatin1(name), Qt::CaseInsensitive);
}

// A row as SQLite hands it out, in the form the store binds: IsNewVehicle a boolean (SQLite
// kept it as 0/1), everything else as stored.
QVariantList rowValues(const QSqlRecord& record) {
    // Values are taken by position, so the source table's column order must match the records::Col
    // constants.
    QVariantList row;
    row.reserve(records::MeasureColumnCount);
    for (int c = 0; c < records::MeasureColumnCount; ++c)
        row.append(record.value(c));
    // A null stays null, since toBool would turn an unknown into false.
    const QVariant isNew = row[records::ColIsNewVehicle];
    if (!isNew.isNull())
        row[records::ColIsNewVehicle] = isNew.toBool();
    return row;
}

// Returns the number of entries newly written. A source without the table, or one that cannot be
// read, gives 0 and leaves the counts of the measurement rows untouched.
int copyOutbox(const QSqlDatabase& source, const QSqlDatabase& target) {
    if (!hasTable(source, "UPLOAD_OUTBOX"))
        return 0;
    QSqlQuery read(source);
    // The rows are read once from front to back, so the driver need not keep those already passed.
    read.setForwardOnly(true);
    if (!read.exec(QStringLiteral("select id, payload, uploaded, failure, attempts, lasttime, "
                                  "created from UPLOAD_OUTBOX"))) {
        qCWarning(lcRecords) << "reading the upload outbox failed:" << read.lastError().text();
        return 0;
    }
    int copied = 0;
    while (read.next()) {
        QSqlQuery write(target);
        write.prepare(QStringLiteral("insert into UPLOAD_OUTBOX (id, payload, uploaded, failure, "
                                     "attempts, lasttime, created) values (?, ?, ?, ?, ?, ?, ?) "
                                     "on conflict (id) do nothing"));
        write.addBindValue(read.value(0).toString());
        write.addBindValue(read.value(1).toString());
        write.addBindValue(read.value(2).toInt());
        write.addBindValue(read.value(3).toString());
        write.addBindValue(read.value(4).toInt());
        write.addBindValue(read.value(5).toString());
        write.addBindValue(read.value(6).toString());
        // An entry whose id exists succeeds with no affected row, so it is neither logged nor
        // counted.
        if (!write.exec())
            qCWarning(lcRecords) << "outbox entry" << read.value(0).toString()
                                 << "not copied:" << write.lastError().text();
        else if (write.numRowsAffected() > 0)
            ++copied;
    }
    return copied;
}

} // namespace

CopyResult copyStationRecords(const QString& sourceConnection, const QString& targetConnection) {
    CopyResult result;
    // The false keeps Qt from opening the connection here; the caller must have opened both under
    // these names.
    const QSqlDatabase source = QSqlDatabase::database(sourceConnection, false);
    const QSqlDatabase target = QSqlDatabase::database(targetConnection, false);
    // This and a failing select are the cases that set result.error, and both return before
    // anything is written.
    if (!hasTable(source, "MEASURE")) {
        result.error = QStringLiteral("the source has no MEASURE table");
        return result;
    }
    QSqlQuery read(source);
    read.setForwardOnly(true);
    if (!read.exec(QStringLiteral("select * from MEASURE order by id"))) {
        result.error = read.lastError().text();
        return result;
    }
    const records::RecordStore store(targetConnection);
    while (read.next()) {
        const QVariantList row = rowValues(read.record());
        // Refuse makes the store report an existing record as Duplicate instead of replacing it,
        // which is what lets a second run leave the target alone.
        const records::RecordStore::InsertResult r =
            store.insert(row, records::RecordStore::ExistingRow::Refuse);
        switch (r.status) {
        case records::RecordStore::InsertStatus::Stored:
            ++result.copied;
            break;
        case records::RecordStore::InsertStatus::Duplicate:
            ++result.alreadyThere;
            break;
        case records::RecordStore::InsertStatus::Failed:
            ++result.refused;
            qCWarning(lcRecords).noquote() << "record" << row[records::ColId].toString()
                                           << "not copied:" << r.error;
            break;
        }
    }
    // Runs even when rows were refused, because the outbox does not depend on their counts.
    result.outboxCopied = copyOutbox(source, target);
    return result;
}

} // namespace tools::db
