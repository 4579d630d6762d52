#pragma once

#include "records/MeasureQuery.h"
#include "records/MeasurementRecord.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace records {

struct StationIdentity {
    QString dept;
    QString lineCode;
};

// The MEASURE table and the station identity it is saved with, over one database connection
// (the process's default one unless named). Ids are compared as text throughout.
class RecordStore {
public:
    explicit RecordStore(
        const QString& connectionName = QString::fromLatin1(QSqlDatabase::defaultConnection));

    // First row of "select * from SETTING": column 1 dept, column 2 linecode; empty texts when
    // the statement fails or the table is empty.
    StationIdentity firstSettingRow() const;
    // Column 1 of the SETTING row '2014'; empty when absent or failing.
    QString reportDepartment() const;

    enum class Lookup { Found, Absent, Failed };
    struct Found {
        Lookup status = Lookup::Failed;
        StoredRecord record;
        QString error;
    };
    Found find(const QString& id) const;
    Found newest() const; // greatest id
    Found oldest() const; // smallest id
    // The record before / after key in text order; an empty key gives the newest / the oldest.
    Found previous(const QString& key) const;
    Found next(const QString& key) const;

    // Is a row with this id stored? Failed when the statement fails.
    Lookup contains(const QString& id) const;

    enum class InsertStatus { Stored, Duplicate, Failed };
    struct InsertResult {
        InsertStatus status = InsertStatus::Failed;
        bool replaced = false; // Stored over a row of the same id
        QString error;
    };
    // What an insert does with a stored row of the same id.
    enum class ExistingRow {
        Refuse,  // keep it: the insert is refused as Duplicate
        Replace, // delete it in the insert's transaction
    };
    // Inserts the 41 values in one transaction, together with the removal of a row of the same
    // id when asked to replace it: a failed insert leaves the stored row as it was.
    InsertResult insert(const QVariantList& row, ExistingRow existing) const;
    InsertResult insertNew(const QVariantList& row) const {
        return insert(row, ExistingRow::Refuse);
    }

    // The query page's rows, executed; check isActive() / lastError() on the result.
    QSqlQuery select(const QueryFilter& filter) const;

    QSqlDatabase database() const { return QSqlDatabase::database(connection_, false); }

private:
    Lookup contains(const QString& id, QString* error) const;
    Found findOne(const QString& sql, const QVariantList& values) const;
    QString connection_;
};

} // namespace records
