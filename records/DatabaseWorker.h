#pragma once

#include "platform/JobThread.h"

#include <QObject>
#include <QPointer>
#include <QSqlQuery>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace records {

class PendingSaves;

namespace detail {
// Receives the worker's answers on the thread that made the worker.
class ReplyAnchor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void push(std::function<void()> reply);
public slots:
    void deliver();

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> replies_;
};
} // namespace detail

// Database work on a thread of its own, over a connection of its own made like the caller's,
// so that a database another program holds locked holds this thread and never the caller's
// (the window). Jobs run one at a time in the order they were posted; each job's answer comes
// back on the thread that made the worker, to a receiver that is still there.
//
// Jobs run on a platform::JobThread; answers are handed back under a mutex of our own rather
// than through Qt's queue alone, so the thread sanitizer can follow what one thread wrote and
// the other reads.
class DatabaseWorker {
public:
    // What a job works with, on the worker's thread only.
    struct OnThread {
        QString connection; // the worker's connection name
        // Statements kept open from one job to the next (a table read page by page as it is
        // scrolled), by a key their owner chose; closed before the connection is.
        std::map<quint64, QSqlQuery> cursors;
    };

    // source: the open connection to copy (driver, file or server, login, options) and whose
    // local queue of saves for an absent server, if it has one, the worker's connection gets a
    // handle of its own to. lockWait: how long one statement waits for a lock that another
    // connection holds before it fails (SQLite's busy time-out, PostgreSQL's lock_timeout).
    DatabaseWorker(QString source, std::chrono::milliseconds lockWait);
    // Runs every job already posted, then ends the thread: a save that was posted is never
    // dropped. Answers that have not been delivered by then are.
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;

    // job(OnThread&) runs on the worker's thread and returns a value; done(value) then runs on
    // the thread that made the worker, unless receiver has been deleted by then.
    template <typename Job, typename Done> void post(Job job, QObject* receiver, Done done) {
        QPointer<QObject> guard(receiver);
        enqueue([job = std::move(job), guard, done = std::move(done)](
                    OnThread& on) mutable -> std::function<void()> {
            auto value = job(on);
            return [guard, done, value = std::move(value)]() mutable {
                if (guard)
                    done(std::move(value));
            };
        });
    }
    // job(OnThread&) without an answer.
    template <typename Job> void post(Job job) {
        enqueue([job = std::move(job)](OnThread& on) mutable -> std::function<void()> {
            job(on);
            return {};
        });
    }

    // Waits until every job posted so far has run (not on the worker's thread); for a caller that
    // must read what the worker wrote through a connection of its own.
    void drain();

    std::chrono::milliseconds lockWait() const { return lockWait_; }

private:
    using Job = std::function<std::function<void()>(OnThread&)>;
    void enqueue(Job job);
    void open();
    void close();

    const QString source_;
    const std::chrono::milliseconds lockWait_;
    OnThread onThread_; // the worker thread's alone
    std::unique_ptr<detail::ReplyAnchor> anchor_;
    std::shared_ptr<PendingSaves> localQueue_; // the worker's handle on the source's queue
    platform::JobThread thread_; // last: it ends, running what is posted, before the rest goes
};

} // namespace records
