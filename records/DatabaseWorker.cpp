#include "records/DatabaseWorker.h"

#include "records/PendingSaves.h"
#include "records/RecordStore.h"

#include "platform/Logging.h"

#include <QMetaObject>
#include <QSqlDatabase>
#include <QSqlError>

#include <atomic>

namespace records {
namespace detail {

void ReplyAnchor::push(std::function<void()> reply) {
    {
        std::lock_guard lock(mutex_);
        replies_.push_back(std::move(reply));
    }
    // By name: the queued call is then made inside Qt, and what it carries is ordered by Qt's own
    // lock alone; the answers themselves travel under this object's mutex.
    QMetaObject::invokeMethod(this, "deliver", Qt::QueuedConnection);
}

void ReplyAnchor::deliver() {
    for (;;) {
        std::function<void()> reply;
        {
            std::lock_guard lock(mutex_);
            if (replies_.empty())
                return;
            reply = std::move(replies_.front());
            replies_.pop_front();
        }
        reply();
    }
}

} // namespace detail

namespace {

QString newConnectionName() {
    static std::atomic<int> next{1};
    return QStringLiteral("profilon-records-worker-%1").arg(next++);
}

} // namespace

DatabaseWorker::DatabaseWorker(QString source, std::chrono::milliseconds lockWait)
    : source_(std::move(source)), lockWait_(lockWait),
      anchor_(std::make_unique<detail::ReplyAnchor>()) {
    onThread_.connection = newConnectionName();
    // What the source's stores share, read here on the source's thread.
    const QString queueFile = RecordStore(source_).localQueueFile();
    thread_.post([this, queueFile] {
        open();
        if (queueFile.isEmpty())
            return;
        auto queue = std::make_shared<PendingSaves>(queueFile, onThread_.connection + QStringLiteral("-queue"));
        QString error;
        if (queue->open(&error)) {
            localQueue_ = queue;
            RecordStore(onThread_.connection).attachLocalQueue(queue);
        } else {
            qCWarning(lcRecords).noquote() << "the records thread cannot open the local save queue"
                                           << queueFile << ":" << error;
        }
    });
}

DatabaseWorker::~DatabaseWorker() {
    thread_.post([this] { close(); });
    thread_.finish();
}

void DatabaseWorker::enqueue(Job job) {
    thread_.post([this, job = std::move(job)] {
        if (std::function<void()> reply = job(onThread_))
            anchor_->push(std::move(reply));
    });
}

void DatabaseWorker::drain() {
    while (!thread_.waitIdle(1000)) {
    }
}

void DatabaseWorker::open() {
    QSqlDatabase db = QSqlDatabase::cloneDatabase(source_, onThread_.connection);
    const auto waitMs = static_cast<long long>(lockWait_.count());
    // As connection options, so a connection opened again after a server restart keeps them.
    // Qt reads them in order, so these win over ones the source may carry.
    QString options = db.connectOptions();
    if (!options.isEmpty())
        options += QLatin1Char(';');
    if (db.driverName() == QLatin1String("QPSQL"))
        options += QStringLiteral("options='-c lock_timeout=%1'").arg(waitMs);
    else
        options += QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(waitMs);
    db.setConnectOptions(options);
    if (!db.open()) {
        // Every job then meets the closed connection and fails with its own error; a record
        // server's store opens it again by itself.
        qCWarning(lcRecords).noquote() << "the records thread cannot open its connection:"
                                       << db.lastError().text();
    }
}

void DatabaseWorker::close() {
    onThread_.cursors.clear();
    if (localQueue_) {
        RecordStore(onThread_.connection).attachLocalQueue(nullptr);
        localQueue_.reset();
    }
    {
        QSqlDatabase db = QSqlDatabase::database(onThread_.connection, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(onThread_.connection);
}

} // namespace records
