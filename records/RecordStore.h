#pragma once

#include "records/MeasureQuery.h"
#include "records/MeasurementRecord.h"
#include "records/SqlEngine.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <memory>

namespace records {

class PendingSaves;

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
        bool locked = false; // Failed on a lock another connection holds
    };
    Found find(const QString& id) const;
    Found newest() const; // greatest id
    Found oldest() const; // smallest id
    // The record before / after key in text order; an empty key gives the newest / the oldest.
    Found previous(const QString& key) const;
    Found next(const QString& key) const;

    // Is a row with this id stored? Failed when the statement fails, with its error.
    Lookup contains(const QString& id, QSqlError* error = nullptr) const;

    enum class InsertStatus { Stored, Duplicate, Failed };
    struct InsertResult {
        InsertStatus status = InsertStatus::Failed;
        bool replaced = false; // Stored over a row of the same id
        // Stored in the local queue: the record server could not be reached; the row goes to
        // the server when it answers again (flushPending).
        bool queued = false;
        // Saves that waited in the local queue and went to the server before this one.
        int flushed = 0;
        QString error;
        bool locked = false; // Failed on a lock another connection holds
    };
    // What an insert does with a stored row of the same id.
    enum class ExistingRow {
        Refuse,  // keep it: the insert is refused as Duplicate
        Replace, // delete it in the insert's transaction
    };
    // Inserts the 41 values in one transaction, together with the removal of a row of the same
    // id when asked to replace it: a failed insert leaves the stored row as it was.
    // With a local queue attached and the server away, the row waits in the queue instead.
    InsertResult insert(const QVariantList& row, ExistingRow existing) const;
    InsertResult insertNew(const QVariantList& row) const {
        return insert(row, ExistingRow::Refuse);
    }

    // The query page's rows, executed; check isActive() / lastError() on the result.
    QSqlQuery select(const QueryFilter& filter) const;

    QSqlDatabase database() const { return QSqlDatabase::database(connection_, false); }

    // The local queue of the saves made while the record server is away, for every store of
    // this connection (the window's pages and the start-up make their own store objects, all
    // over the one connection). Null detaches it.
    void attachLocalQueue(std::shared_ptr<PendingSaves> queue) const;
    // Writes the waiting saves to the server, oldest first, each exactly once: a save whose
    // row arrived before its answer was lost is recognised and not written again. Returns the
    // number written; stops at the first one the server cannot take for being away.
    int flushPending() const;
    int pendingSaves() const; // waiting in the local queue
    // The file of the local queue attached to this connection; empty without one.
    QString localQueueFile() const;

private:
    InsertResult insertNow(const QVariantList& row, ExistingRow existing) const;
    enum class Link { Answering, Reconnected, Away };
    // After a failed statement: does the server still answer? A dropped connection (a
    // restarted server) is opened again, once per call: a save while the server is away waits
    // for one connect timeout at most.
    Link reachable() const;
    // insertNow, and a waiting save that is on the server already recognised as such.
    InsertResult writeWaiting(const QVariantList& row, bool replace, bool* alreadyThere) const;
    Found findOne(const QString& sql, const QVariantList& values) const;
    QString connection_;
};

} // namespace records
