/*
 * Reads and writes MEASURE and SETTING over a named connection, and lets a local queue take saves
 * while the record server is away. insert first flushes older waiting rows, then tries insertNow;
 * if that fails, reachable tells a refusal by a live server from a lost link, and after a lost
 * link the row goes to the queue. flushPending works through the queue from the front with the
 * same two methods. The queues sit in a registry keyed by connection name and guarded by a mutex.
 * Without an attached queue a failed insert is simply reported.
 */
#include "records/RecordStore.h"

#include "records/LockWait.h"
#include "records/MeasureColumns.h"
#include "records/PendingSaves.h"

#include "platform/Logging.h"

#include <QSqlError>
#include <QSqlRecord>

#include <map>
#include <mutex>

namespace records {
namespace {

// 41 placeholders without column names: values are matched to columns by position alone, so the
// row has to follow the order of MeasureColumn.
const char* const kInsertMeasure =
    "insert into MEASURE values(?, ?, ?, ?, ?,  ?, ?, ?, ?, ?,   ?, ?, ?, ?, ?,   ?, ?, ?, ?, ? ,  "
    "?, ?, ?, ?, ?,  ?, ?, ?, ?, ?,  ?, ?, ?, ?, ?,  ?, ?, ?, ?, ?,  ? )";

// Whether prepare or exec fails, the reason stays in q.lastError() for the caller.
bool run(QSqlQuery& q, const QString& sql, const QVariantList& values) {
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec();
}

// The two ranges rely on the order of the enum: 18 to 25 are the side guard and cargo box sizes,
// 30 to 39 the weights and axle distances. A column inserted inside either range would count as
// numeric without a change here.
bool numericColumn(int column) {
    switch (column) {
    case ColLength:
    case ColWidth:
    case ColHeight:
    case ColLengthMan:
    case ColWidthMan:
    case ColHeightMan:
    case ColCheckNo:
        return true;
    default:
        return (column >= ColLeftFenderHeight && column <= ColCargoBoxWidthMan) ||
               (column >= ColZbzlMan && column <= ColAxisDis4);
    }
}

// SQLite keeps an empty field as the empty text it was given; a PostgreSQL number column
// cannot hold a text, so there an empty field is NULL, which reads back as the same empty text.
QVariantList boundRow(const QVariantList& row, SqlEngine engine) {
    if (engine == SqlEngine::SQLite)
        return row;
    QVariantList out = row;
    // Only blank texts are replaced; "12.5" is passed on as text. Columns outside numericColumn
    // keep an empty text, which is not the same as NULL.
    for (int c = 0; c < out.size(); ++c)
        if (numericColumn(c) && out[c].typeId() == QMetaType::QString &&
            out[c].toString().trimmed().isEmpty())
            out[c] = QVariant(QMetaType::fromType<double>());
    return out;
}

struct ConnectionState {
    std::shared_ptr<PendingSaves> queue;
};

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}

// One per connection name: every RecordStore object over a connection shares its queue.
std::map<QString, ConnectionState>& registry() {
    static std::map<QString, ConnectionState> states;
    return states;
}

// Hands out a shared pointer, so a caller's queue stays alive after the mutex is released, even if
// another one is attached meanwhile. find is used because operator[] would add an empty entry for
// an unknown name.
std::shared_ptr<PendingSaves> queueOf(const QString& connection) {
    std::lock_guard lock(registryMutex());
    const auto it = registry().find(connection);
    return it == registry().end() ? nullptr : it->second.queue;
}

} // namespace

RecordStore::RecordStore(const QString& connectionName) : connection_(connectionName) {}

StationIdentity RecordStore::firstSettingRow() const {
    QSqlQuery q(database());
    // There is no order by, so the engine decides which row comes first. A failed read and an
    // empty table both give a default identity.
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
        f.locked = lockedByAnother(q.lastError());
        qCWarning(lcRecords) << "record lookup failed:" << f.error << sql;
        return f;
    }
    if (!q.next()) {
        f.status = Lookup::Absent;
        return f;
    }
    f.status = Lookup::Found;
    // storedRecord reads by position, which is why the statements given to findOne select every
    // column.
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

// The key itself need not be stored: with ids A1, A3 and A7, the key A5 finds A3. Before A1 the
// inner max(id) is NULL, which equals no id, so the result is Absent.
RecordStore::Found RecordStore::previous(const QString& key) const {
    if (key.isEmpty())
        return newest();
    return findOne(QStringLiteral("select * from measure where id  = (select max(id) from "
                                  "measure where id < ?  )"),
                   {key});
}

// The mirror of previous: the key A5 among A1, A3 and A7 finds A7, and a key at or past the
// largest id gives Absent.
RecordStore::Found RecordStore::next(const QString& key) const {
    if (key.isEmpty())
        return oldest();
    return findOne(QStringLiteral("select * from measure where id  = (select min(id) from "
                                  "measure where id > ?  )"),
                   {key});
}

// Failed is kept apart from Absent so that a broken check is not taken for a free serial number.
// error is written only on Failed.
RecordStore::Lookup RecordStore::contains(const QString& id, QSqlError* error) const {
    QSqlQuery q(database());
    if (!run(q, QStringLiteral("select * from MEASURE where id = ?"), {id})) {
        qCWarning(lcRecords) << "duplicate check failed:" << q.lastError().text();
        if (error)
            *error = q.lastError();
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
    const std::shared_ptr<PendingSaves> queue = queueOf(connection_);
    // Saves reach the server in the order they were made: older waiting ones go first, and
    // while any still waits, this one waits behind it.
    int flushed = 0;
    if (queue && queue->waiting() > 0)
        flushed = flushPending();
    // Rows flushed on the way are reported whatever happens to this one, so the returns from here
    // on go through told.
    const auto told = [flushed](InsertResult r) {
        r.flushed = flushed;
        return r;
    };
    // If the flush left something waiting, the direct attempt is skipped, since this row would
    // otherwise overtake older ones.
    if (!queue || queue->waiting() == 0) {
        result = insertNow(row, existing);
        if (result.status != InsertStatus::Failed || !queue)
            return told(result);
        switch (reachable()) {
        case Link::Answering: // refused for what it is, not for the server being away
            return told(result);
        case Link::Reconnected:
            // The first try failed on a dead link, so the new connection gets one more. If that
            // fails too and the server answers, it is a refusal; otherwise the row is queued.
            result = insertNow(row, existing);
            if (result.status != InsertStatus::Failed || reachable() == Link::Answering)
                return told(result);
            break;
        case Link::Away:
            break;
        }
    }
    // queue cannot be null here: without one, the block above is entered and has already returned.
    // The replace decision is stored along with the row, because it will be written later without
    // asking again.
    if (!queue->put(row, existing == ExistingRow::Replace)) {
        result.status = InsertStatus::Failed;
        result.error = QStringLiteral("the record server is away and the local queue %1 "
                                      "refused the record")
                           .arg(queue->file());
        return told(result);
    }
    qCInfo(lcRecords) << "record server away: record" << row[ColId].toString()
                      << "waits in the local queue";
    // Clears the error and lock flag left by the failed attempt. The status is Stored so that
    // saveRecord keeps the archived pictures the queued row refers to.
    result = {};
    result.status = InsertStatus::Stored;
    result.queued = true;
    return told(result);
}

RecordStore::InsertResult RecordStore::insertNow(const QVariantList& givenRow,
                                                  ExistingRow existing) const {
    InsertResult result;
    QSqlDatabase db = database();
    const QVariantList row = boundRow(givenRow, engineOf(db));
    // Every way out below keeps why it failed, and whether a lock held elsewhere was the reason.
    const auto failed = [&result](const QSqlError& e) {
        result.error = e.text();
        result.locked = lockedByAnother(e);
        result.replaced = false;
        return result;
    };
    // Check, delete and insert share one transaction, so when the insert fails the rollback brings
    // the replaced row back.
    if (!db.transaction()) {
        qCWarning(lcRecords) << "cannot begin a transaction:" << db.lastError().text();
        return failed(db.lastError());
    }
    const QString id = row[ColId].toString();
    QSqlError checkError;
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
        // Called for its effect on locked and replaced; the error text it sets is overwritten just
        // below.
        failed(checkError);
        // The operator reads why (a lock held elsewhere, an unreadable file), not only where.
        result.error = QStringLiteral("duplicate check failed: %1").arg(checkError.text());
        return result;
    case Lookup::Absent:
        break;
    }
    QSqlQuery q(db);
    if (result.replaced) {
        if (!run(q, QStringLiteral("delete from MEASURE where id = ?"), {id})) {
            // The error is copied first, because finish and rollback come before it is reported.
            // finish releases the statement so that it does not stand in the way of the rollback.
            const QSqlError e = q.lastError();
            qCWarning(lcRecords) << "removing the stored record" << id << "failed:" << e.text();
            q.finish();
            db.rollback();
            return failed(e);
        }
        q.finish();
    }
    if (!run(q, QString::fromLatin1(kInsertMeasure), row)) {
        const QSqlError e = q.lastError();
        qCWarning(lcRecords) << "insert into MEASURE failed:" << e.text();
        q.finish();
        db.rollback();
        return failed(e);
    }
    q.finish();
    if (!db.commit()) {
        const QSqlError e = db.lastError();
        qCWarning(lcRecords) << "commit of the record failed:" << e.text();
        db.rollback();
        return failed(e);
    }
    result.status = InsertStatus::Stored;
    return result;
}

// Called after a failed statement to find out whose fault it was. With SQLite the answer is fixed,
// so a failed insert into a file is reported and not queued.
RecordStore::Link RecordStore::reachable() const {
    QSqlDatabase db = database();
    if (engineOf(db) == SqlEngine::SQLite)
        return Link::Answering; // a file does not go away between two statements
    // The probe is confined to this block so that it is destroyed before the connection is closed.
    // isOpen alone is not enough, as it can stay true after the server has gone.
    if (db.isOpen()) {
        QSqlQuery probe(db);
        if (probe.exec(QStringLiteral("select 1")))
            return Link::Answering;
    }
    db.close();
    if (!db.open())
        return Link::Away;
    qCInfo(lcRecords) << "record server answers again";
    return Link::Reconnected;
}

// Replaces the queue for the whole connection name, not just for this object; a null pointer
// detaches it. It can be const because only the registry changes.
void RecordStore::attachLocalQueue(std::shared_ptr<PendingSaves> queue) const {
    std::lock_guard lock(registryMutex());
    registry()[connection_].queue = std::move(queue);
}

QString RecordStore::localQueueFile() const {
    const std::shared_ptr<PendingSaves> queue = queueOf(connection_);
    return queue ? queue->file() : QString();
}

int RecordStore::pendingSaves() const {
    const std::shared_ptr<PendingSaves> queue = queueOf(connection_);
    return queue ? queue->waiting() : 0;
}

RecordStore::InsertResult RecordStore::writeWaiting(const QVariantList& row, bool replace,
                                                     bool* alreadyThere) const {
    *alreadyThere = false;
    InsertResult r = insertNow(row, replace ? ExistingRow::Replace : ExistingRow::Refuse);
    if (r.status != InsertStatus::Duplicate)
        return r;
    // Either this very save arrived and only its answer was lost, or the serial number was
    // saved again elsewhere while the server was away. The first is on the server already;
    // in the second the later save wins, as in remote control mode.
    const Found stored = find(row[ColId].toString());
    *alreadyThere = stored.status == Lookup::Found &&
                    stored.record.time == row[ColTime].toString() &&
                    stored.record.path == row[ColPath].toString() &&
                    stored.record.worker == row[ColWorker].toString();
    // When the save is already there, r still says Duplicate, so the caller has to look at
    // alreadyThere before the status.
    return *alreadyThere ? r : insertNow(row, ExistingRow::Replace);
}

int RecordStore::flushPending() const {
    const std::shared_ptr<PendingSaves> queue = queueOf(connection_);
    if (!queue)
        return 0;
    int written = 0;
    while (const std::optional<PendingSaves::Entry> e = queue->first()) {
        bool alreadyThere = false;
        InsertResult r = writeWaiting(e->row, e->replace, &alreadyThere);
        Link link = Link::Answering;
        // reachable is asked only after a failure; otherwise link keeps Answering. A reconnect
        // earns the entry one more try, and after a second failure the link is judged afresh.
        if (r.status == InsertStatus::Failed && (link = reachable()) == Link::Reconnected) {
            r = writeWaiting(e->row, e->replace, &alreadyThere);
            link = r.status == InsertStatus::Failed ? reachable() : Link::Answering;
        }
        if (alreadyThere) {
            queue->remove(e->seq);
            continue;
        }
        if (r.status == InsertStatus::Stored) {
            queue->remove(e->seq);
            // Counts rows written now. Of three waiting rows, one stored, one already there and
            // one refused, the result is 1.
            ++written;
            continue;
        }
        // The entry stays at the front of the queue, so the next flush starts with it and the
        // order is kept.
        if (link != Link::Answering)
            break;
        qCWarning(lcRecords).noquote() << "the record server refused the waiting record"
                                       << e->row[ColId].toString() << ":" << r.error;
        queue->setAside(e->seq, r.error);
    }
    if (written > 0)
        qCInfo(lcRecords) << written << "waiting records written to the record server";
    return written;
}

QSqlQuery RecordStore::select(const QueryFilter& filter) const {
    // The engine and the trigram table are looked up for each query, as they decide the form of
    // the text search.
    const BoundQuery bound = measureQuery(filter, engineOf(database()), fragmentIndexOf(database()));
    QSqlQuery q(database());
    if (!run(q, bound.sql, bound.values))
        qCWarning(lcRecords) << "record query failed:" << q.lastError().text();
    // After a failure the returned query has no rows to step through, and its lastError() tells
    // why.
    return q;
}

} // namespace records
