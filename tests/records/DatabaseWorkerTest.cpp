#include "records/DatabaseWorker.h"
#include "records/LockWait.h"
#include "records/RecordSaver.h"

#include "RecordDatabase.h"
#include "SampleFields.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSqlError>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

class DatabaseWorkerTest : public fixture::RecordDatabaseTest {
protected:
    static QString source() { return QString::fromLatin1(QSqlDatabase::defaultConnection); }
    bool archiveWritten() const { return QFile::exists(path(QStringLiteral("DataImages/20141228_164749$_1.jpg"))); }
    // Runs the event loop until pred holds (or 10 s have passed).
    static bool waitFor(const std::function<bool()>& pred) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (pred())
                loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        poll.start(5);
        loop.exec();
        return pred();
    }
    // A connection of another thread that holds the database in a transaction until released,
    // as another program on the station would: EXCLUSIVE keeps readers out too, IMMEDIATE only
    // writers.
    struct Holder {
        explicit Holder(const QString& file, const char* begin = "BEGIN EXCLUSIVE") {
            thread = std::thread([this, file, begin] {
                {
                    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
                    db.setDatabaseName(file);
                    db.open();
                    QSqlQuery(db).exec(QString::fromLatin1(begin));
                    {
                        std::unique_lock lock(mutex);
                        locked = true;
                        changed.notify_all();
                        changed.wait(lock, [this] { return released; });
                    }
                    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                    db.close();
                }
                QSqlDatabase::removeDatabase(QStringLiteral("holder"));
            });
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return locked; });
        }
        void release() {
            {
                std::lock_guard lock(mutex);
                released = true;
            }
            changed.notify_all();
            if (thread.joinable())
                thread.join();
        }
        ~Holder() { release(); }
        std::mutex mutex;
        std::condition_variable changed;
        bool locked = false;
        bool released = false;
        std::thread thread;
    };
};

// The jobs run one after the other on a thread of their own, over a connection of their own to
// the same database; their answers come back in the same order on the thread that posted them.
TEST_F(DatabaseWorkerTest, jobsRunInOrderOffTheCallersThread_andAnswerOnIt) {
    records::DatabaseWorker worker(source(), 1000ms);
    QObject receiver;
    const std::thread::id caller = std::this_thread::get_id();
    QList<int> answered;
    bool everyAnswerOnTheCaller = true;
    for (int i = 1; i <= 3; ++i) {
        worker.post(
            [i](records::DatabaseWorker::OnThread& on) {
                QSqlQuery q(QSqlDatabase::database(on.connection, false));
                q.prepare(QStringLiteral("insert into SETTING (id, dept) values (?, ?)"));
                q.addBindValue(QStringLiteral("job%1").arg(i));
                q.addBindValue(QStringLiteral("dept%1").arg(i));
                return std::make_pair(q.exec() ? i : -i, std::this_thread::get_id());
            },
            &receiver,
            [&](const std::pair<int, std::thread::id>& done) {
                answered << done.first;
                everyAnswerOnTheCaller = everyAnswerOnTheCaller && std::this_thread::get_id() == caller;
                EXPECT_NE(done.second, caller) << "job " << done.first << " ran on the caller's thread";
            });
    }
    ASSERT_TRUE(waitFor([&] { return answered.size() == 3; }));
    EXPECT_EQ(answered, (QList<int>{1, 2, 3}));
    EXPECT_TRUE(everyAnswerOnTheCaller);
    EXPECT_EQ(count(QStringLiteral("select count(*) from SETTING where id like 'job%'")), 3);
}

// A receiver deleted before its answer arrives gets none (its page was closed); the job itself
// still ran.
TEST_F(DatabaseWorkerTest, answerForAReceiverThatIsGone_isDropped) {
    records::DatabaseWorker worker(source(), 1000ms);
    auto receiver = std::make_unique<QObject>();
    bool ran = false;
    bool answered = false;
    worker.post([&ran](records::DatabaseWorker::OnThread&) { return ran = true; }, receiver.get(),
                [&answered](bool) { answered = true; });
    worker.drain();
    receiver.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(answered);
}

// A station switched off with a save still waiting for the database: the worker finishes every
// job that was posted before it goes, so nothing posted is lost.
TEST_F(DatabaseWorkerTest, goingAway_runsEveryJobAlreadyPosted) {
    {
        records::DatabaseWorker worker(source(), 1000ms);
        for (int i = 1; i <= 2; ++i)
            worker.post([i](records::DatabaseWorker::OnThread& on) {
                std::this_thread::sleep_for(100ms);
                QSqlQuery q(QSqlDatabase::database(on.connection, false));
                q.exec(QStringLiteral("insert into SETTING (id) values ('late%1')").arg(i));
            });
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from SETTING where id like 'late%'")), 2);
}

// A statement that meets a lock another connection holds fails after the worker's own wait,
// recognisably as a lock; retryWhileLocked goes on while it is one, within its bound.
TEST_F(DatabaseWorkerTest, lockHeldElsewhere_failsAsALockAfterTheStatementsWait) {
    records::DatabaseWorker worker(source(), 200ms);
    Holder holder(path(QStringLiteral("database.db")));
    QSqlError error;
    int attempts = 0;
    worker.post([&](records::DatabaseWorker::OnThread& on) {
        records::retryWhileLocked(700ms, [&] {
            ++attempts;
            QSqlQuery q(QSqlDatabase::database(on.connection, false));
            if (q.exec(QStringLiteral("select count(*) from MEASURE"))) {
                error = {};
                return false;
            }
            error = q.lastError();
            return records::lockedByAnother(error);
        });
    });
    worker.drain();
    EXPECT_TRUE(records::lockedByAnother(error)) << error.text().toStdString();
    EXPECT_GE(attempts, 2);
    EXPECT_FALSE(records::lockedByAnother(QSqlError(QStringLiteral("d"), QStringLiteral("no such table"),
                                                    QSqlError::StatementError, QStringLiteral("1"))));
}

// A save that meets a lock is tried again and lands once the lock is let go. The other program
// lets it read but not write, so every attempt finds the stored serial number and gets as far
// as the insert: the operator's answer is asked for once however often it is tried.
TEST_F(DatabaseWorkerTest, saveWithin_landsOnceTheLockIsLetGo_askingOnce) {
    ASSERT_TRUE(exec(QStringLiteral("insert into MEASURE (id) values ('01201412280001')")));
    writeFile(QStringLiteral("VMTemp/1.jpg"));
    records::DatabaseWorker worker(source(), 200ms);
    auto holder = std::make_unique<Holder>(path(QStringLiteral("database.db")), "BEGIN IMMEDIATE");
    records::SaveRequest request;
    request.fields = fixture::sampleFields(QStringLiteral("01201412280001"));
    request.now = QDateTime(QDate(2014, 12, 28), QTime(16, 47, 49));
    request.imageDir = path(QStringLiteral("VMTemp"));
    request.archiveDir = path(QStringLiteral("DataImages"));
    int asked = 0;
    request.confirmReplace = [&asked] {
        ++asked;
        return true;
    };
    records::SaveResult result;
    worker.post([&](records::DatabaseWorker::OnThread& on) {
        result = records::saveRecordWithin(records::RecordStore(on.connection), request, 5000ms);
    });
    std::this_thread::sleep_for(900ms);
    holder.reset();
    worker.drain();
    EXPECT_EQ(result.status, records::SaveStatus::Saved) << result.error.toStdString();
    EXPECT_TRUE(archiveWritten());
    EXPECT_TRUE(result.replaced);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(stored(QStringLiteral("01201412280001"), QStringLiteral("carnumber")).toString(),
              QStringLiteral("京C33333"));
}

} // namespace
