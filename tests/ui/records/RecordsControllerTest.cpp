/*
 * Drives the records page's controller from the page's widgets down to the SQLite file and the
 * picture folders, covering saves, refusals, replacements, queries, paging and stepping between
 * records. A test fills the page, starts an operation and waits for the controller's finished
 * signal, because the work is done on a records thread; only then does it check status codes,
 * messages, rows and files. The fixture's recorded codes and messages accumulate, so table-driven
 * tests clear them before each save they judge. The controller is built on the window and the
 * worker, so tests that restart the worker drop the controller first and build a new one
 * afterwards. Row counts build on the two demonstration records already in the database.
 */
#include "ui/records/RecordsController.h"
#include "ui/records/RecordTableModel.h"

#include "records/MeasurementRecord.h"
#include "records/PendingSaves.h"
#include "records/RecordStore.h"

#include "RecordsWindow.h"

#include <QDir>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using ui::records::RecordsController;

// Adds the controller under test to the records window fixture, plus one blocking helper per
// operation so that tests read as a sequence of steps.
class RecordsControllerTest : public fixture::RecordsWindowTest {
protected:
    // The base runs first because the controller is built from its window, worker and context.
    void SetUp() override {
        fixture::RecordsWindowTest::SetUp();
        controller = std::make_unique<RecordsController>(window.get(), *worker, context());
    }
    // Reverse order of SetUp: the controller holds on to the window and the worker, so it goes
    // before the base tears them down.
    void TearDown() override {
        controller.reset();
        fixture::RecordsWindowTest::TearDown();
    }
    // Each operation runs on the records thread; these wait until its outcome is shown.
    template <typename Signal> void await(Signal finished, const std::function<void()>& operation) {
        // The spy listens before the operation starts. An outcome signalled during the call itself
        // is then already counted, and waiting for a further signal would run into the timeout.
        QSignalSpy done(controller.get(), finished);
        operation();
        if (done.isEmpty()) {
            // An ASSERT returns from this helper only. After a timeout the calling test carries
            // on, so its later checks fail as well.
            ASSERT_TRUE(done.wait(20000));
        }
    }
    void save() { await(&RecordsController::saveFinished, [this] { controller->savedata(); }); }
    void query() { await(&RecordsController::queryFinished, [this] { controller->Query(); }); }
    // Takes the table's current row, or the newest record when there is none.
    void select() { await(&RecordsController::lookupFinished, [this] { controller->QuerySelect(); }); }
    void back() { await(&RecordsController::lookupFinished, [this] { controller->goback(); }); }
    void next() { await(&RecordsController::lookupFinished, [this] { controller->gonext(); }); }
    // Names only, without the folder. A folder that does not exist yet gives an empty list, so
    // "nothing archived" needs no special case.
    QStringList archive() const {
        return QDir(path(QStringLiteral("DataImages"))).entryList(QDir::Files);
    }
    // Replaced within a test when the context or the worker changes. What the operator entered
    // stays in the window's widgets and so survives the replacement.
    std::unique_ptr<RecordsController> controller;
};

TEST_F(RecordsControllerTest, save_storesTheRecordAndTellsTheOperator) {
    // The one picture waiting to be archived; it becomes the first of the record's four picture
    // paths below.
    writeFile(QStringLiteral("VMTemp/1.jpg"));
    enter(fixture::sampleFields());
    save();
    // The codes seen in these tests: 7 for incomplete data, 8 for a serial number already stored,
    // 9 for a stored record and 10 for a failed write.
    EXPECT_EQ(statusCodes, QList<int>{9});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, QStringLiteral("inform"));
    EXPECT_EQ(messages[0].title, QStringLiteral("提示"));
    EXPECT_EQ(messages[0].text, QStringLiteral("测量记录保存成功"));
    EXPECT_TRUE(controller->recordShown());
    EXPECT_EQ(controller->recordTime(), QStringLiteral("2014年12月28日16:47"));
    // With only picture 1 present, the other three paths must be empty rather than name files that
    // were never archived.
    const records::PicturePaths pictures{path(QStringLiteral("DataImages/20141228_164749$_1.jpg")),
                                         QString(), QString(), QString()};
    EXPECT_EQ(controller->recordPictures(), pictures);
    // Read back through a separate store object, so this checks the database row and not what the
    // controller remembers.
    const auto found = records::RecordStore().find(QStringLiteral("01201407090001"));
    ASSERT_EQ(found.status, records::RecordStore::Lookup::Found);
    EXPECT_EQ(found.record.fields.vehicleType, QStringLiteral("H21 中型普通货车"));
    EXPECT_TRUE(found.record.fields.newVehicle);
    EXPECT_EQ(found.record.worker, QStringLiteral("admin"));
}

// MEASURE.linecode: the SETTING row's on the station's own file (no code of its own); the
// station's own code when it has one (its records on a site's server, whose row every lane
// shares).
TEST_F(RecordsControllerTest, save_storesTheStationsOwnLineCodeWhenItHasOne) {
    // One station set-up: the serial number to save, the station's own code if it has one, and the
    // code expected in the row. Without an own code the expected "01" comes from the SETTING row.
    struct Case {
        const char* serial;
        std::optional<QString> own;
        const char* stored;
    };
    for (const Case& c : {Case{"01201407090001", std::nullopt, "01"},
                          Case{"07201407090001", QStringLiteral("07"), "07"}}) {
        ui::records::RecordsContext withCode = context();
        // The code is copied into the lambda. The last round's controller lives on until TearDown,
        // after the case list has gone, so a reference to the case would dangle.
        withCode.stationLineCode = [own = c.own] { return own; };
        controller = std::make_unique<RecordsController>(window.get(), *worker, withCode);
        enter(fixture::sampleFields(QString::fromLatin1(c.serial)));
        save();
        const auto found = records::RecordStore().find(QString::fromLatin1(c.serial));
        ASSERT_EQ(found.status, records::RecordStore::Lookup::Found) << c.serial;
        EXPECT_EQ(found.record.lineCode, QString::fromLatin1(c.stored)) << c.serial;
    }
}

// A save made while saves wait in the local queue (the record server is back) takes them
// along first, and the operator is told how many went.
TEST_F(RecordsControllerTest, save_afterWaitingSaves_saysTheyWentToTheServer) {
    // Shared ownership: the store keeps the queue while it is attached, and the test still needs
    // it afterwards to count what is waiting.
    auto queue = std::make_shared<records::PendingSaves>(path(QStringLiteral("pending-saves.db")));
    QString error;
    ASSERT_TRUE(queue->open(&error)) << error.toStdString();
    records::RecordContext waitingContext;
    waitingContext.time = QStringLiteral("2014-1228 10:00");
    // Two serial numbers that differ from each other and from the one saved below, so the expected
    // message counts exactly 2 and no save replaces another.
    for (const char* id : {"01201407090007", "01201407090008"})
        ASSERT_TRUE(queue->put(records::measureRow(fixture::sampleFields(QString::fromLatin1(id)), waitingContext),
                               false));
    // Called on a temporary store, yet it stays in force for later stores until it is detached
    // with a null pointer.
    records::RecordStore().attachLocalQueue(queue);
    // The station's records thread takes a handle of its own on the queue when it starts.
    controller.reset();
    // Restarted only after the queue is attached; a thread already running would have started
    // without a handle on it.
    startWorker();
    controller = std::make_unique<RecordsController>(window.get(), *worker, context());

    enter(fixture::sampleFields());
    save();
    // Detached before the first ASSERT that could leave the test, so that the queue does not stay
    // attached for the tests that follow.
    records::RecordStore().attachLocalQueue(nullptr);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, QStringLiteral("测量记录保存成功；本机暂存的2条测量记录已写入记录服务器"));
    EXPECT_EQ(queue->waiting(), 0);
    // With the queue detached, the two waiting records and the new one must all be found as rows
    // of the database.
    for (const char* id : {"01201407090007", "01201407090008", "01201407090001"})
        EXPECT_EQ(records::RecordStore().find(QString::fromLatin1(id)).status, records::RecordStore::Lookup::Found)
            << id;
}

// A save that must be refused, with the code and the message it must lead to.
struct RefusalCase {
    const char* name;
    bool remote;
    // Runs after the page has been filled with complete data, so it has to break just one thing.
    std::function<void()> prepare;
    int statusCode;
    // Null means that no message may appear at all, as in remote control mode, where the status
    // code alone reports the refusal.
    const char* message; // in local control mode
};

TEST_F(RecordsControllerTest, refusedSave_writesNothingAndReportsInBothModes) {
    const RefusalCase cases[] = {
        {"incomplete, local", false, [this] { setText("le_VIN", QString()); }, 7,
         "检测信息不全，无法保存，请检查！"},
        {"incomplete, remote", true, [this] { setText("le_VIN", QString()); }, 7, nullptr},
        {"insert fails, local", false,
         [] {
             // The trigger aborts each insert with the text 'no room', which must reach the
             // operator. It stays in the database for the rest of the test, so this case has to
             // come last.
             ASSERT_TRUE(exec(QStringLiteral("create trigger refuse before insert on MEASURE "
                                             "begin select raise(abort, 'no room'); end")));
         },
         10, "测量记录保存失败，未写入任何数据：no room"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(QStringLiteral("VMTemp/1.jpg"));
        // A second file beside the picture, which a refused save must leave in place.
        writeFile(QStringLiteral("VMTemp/m42_1.jpg"));
        enter(fixture::sampleFields());
        c.prepare();
        remote = c.remote;
        // Cleared after the preparation and just before the save, so the lists compared below hold
        // this case's results only.
        statusCodes.clear();
        messages.clear();
        save();
        EXPECT_EQ(statusCodes, QList<int>{c.statusCode});
        if (c.message) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages[0].kind, QStringLiteral("warn"));
            EXPECT_EQ(messages[0].title, QStringLiteral("保存"));
            // Only the beginning is compared, because the database driver may add words of its own
            // after the text.
            EXPECT_TRUE(messages[0].text.startsWith(QString::fromUtf8(c.message)))
                << messages[0].text.toStdString();
        } else {
            EXPECT_TRUE(messages.isEmpty());
        }
        EXPECT_FALSE(controller->recordShown());
        EXPECT_TRUE(archive().isEmpty());
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("VMTemp/m42_1.jpg"))));
        // Still the two demonstration records: a refused save neither adds a row nor removes one.
        EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE")), 2);
        EXPECT_EQ(
            records::RecordStore().find(QStringLiteral("WW201405220900")).record.fields.plateNo,
            QStringLiteral("京A12345"));
    }
}

// The database cannot take the row: another program holds a write lock on it, or the file may
// only be read. The operator is told and nothing is written; the measurement stays on the page,
// so 保存 stores it once the database takes writes again.
struct UnwritableCase {
    const char* name;
    // Called once the page is filled and the files are written, because the test's own preparation
    // also needs a writable database.
    std::function<void()> block;
    // Must undo the block completely, since the same test then saves successfully and goes on to
    // the next case.
    std::function<void()> release;
    const char* reason; // SQLite's own words at the end of the message
};

TEST_F(RecordsControllerTest, unwritableDatabase_refusesTheSaveAndSavesOnceWritable) {
    const QString file = path(QStringLiteral("database.db"));
    const QString station = QString::fromLatin1(QSqlDatabase::defaultConnection);
    const QString holder = QStringLiteral("holder");
    // The station's connection reopened with these options.
    const auto reopen = [this, station](const QString& options) {
        // The controller uses the worker that is about to be restarted, so it goes first.
        controller.reset();
        {
            // The false keeps Qt from opening the connection by itself here. The inner block drops
            // this handle before the records thread is started again.
            QSqlDatabase db = QSqlDatabase::database(station, false);
            db.close();
            // Connect options take effect only when a connection is opened, hence the close before
            // and the open after. An empty string clears the options of an earlier round.
            db.setConnectOptions(options);
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        }
        // The records thread copies the connection as it stands now.
        startWorker();
        controller = std::make_unique<RecordsController>(window.get(), *worker, context());
    };
    const UnwritableCase cases[] = {
        {"locked by another connection",
         [&] {
             // The connection stays registered under its name, so it remains open and keeps its
             // lock after this function has returned.
             QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holder);
             other.setDatabaseName(file);
             ASSERT_TRUE(other.open());
             ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
         },
         [&] {
             {
                 // The handle lives in a block of its own because Qt wants no copies left when a
                 // connection is removed; otherwise it warns that the connection is still in use.
                 QSqlDatabase other = QSqlDatabase::database(holder, false);
                 ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("ROLLBACK")));
                 other.close();
             }
             QSqlDatabase::removeDatabase(holder);
         },
         "database is locked"},
        // SQLite opens a file it may not write read-only, without an error; the station's
        // connection is opened that way here since the tests may run as root, who may write
        // any file.
        {"read-only file",
         [&] {
             QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                        QFileDevice::ReadOther);
             // Restarts the records thread too, so the thread that does the writing gets the
             // read-only connection as well.
             reopen(QStringLiteral("QSQLITE_OPEN_READONLY"));
         },
         [&] {
             QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
             reopen(QString());
         },
         "attempt to write a readonly database"},
    };
    for (const UnwritableCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round ends with this record stored. Without the delete, the second round would meet
        // a stored serial number and the count of 2 would not hold.
        ASSERT_TRUE(exec(QStringLiteral("delete from MEASURE where id = '01201407090001'")));
        writeFile(QStringLiteral("VMTemp/1.jpg"));
        writeFile(QStringLiteral("VMTemp/m42_1.jpg"));
        // A scan file of the measured passage with known content, so that a failed save can be
        // shown to leave it byte for byte as it was.
        writeFile(QStringLiteral("Datas/0/R20141228_164700$F.rec"), "front scans\r\n");
        enter(fixture::sampleFields());
        statusCodes.clear();
        messages.clear();
        c.block();
        save();

        EXPECT_EQ(statusCodes, QList<int>{10});
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].kind, QStringLiteral("warn"));
        EXPECT_EQ(messages[0].title, QStringLiteral("保存"));
        EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("测量记录保存失败，未写入任何数据：")))
            << messages[0].text.toStdString();
        EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8(c.reason)))
            << messages[0].text.toStdString();
        // Nothing was stored, so the page must not count as showing a stored record.
        EXPECT_FALSE(controller->recordShown());
        EXPECT_TRUE(archive().isEmpty());
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("VMTemp/m42_1.jpg"))));
        // The measurement is still on the page, the passage's records untouched.
        EXPECT_EQ(text("le_Serialnumber"), QStringLiteral("01201407090001"));
        EXPECT_EQ(text("le_length_m"), fixture::sampleFields().lengthM);
        QFile front(path(QStringLiteral("Datas/0/R20141228_164700$F.rec")));
        ASSERT_TRUE(front.open(QIODevice::ReadOnly));
        EXPECT_EQ(front.readAll(), QByteArray("front scans\r\n"));
        front.close();

        // Released before the rows are read: an exclusive lock can keep the test's own connection
        // from reading too.
        c.release();
        // The stored rows are as they were.
        EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE")), 2);
        EXPECT_EQ(
            records::RecordStore().find(QStringLiteral("WW201405220900")).record.fields.plateNo,
            QStringLiteral("京A12345"));

        // Saved again as it stands on the page.
        statusCodes.clear();
        messages.clear();
        // Nothing is entered again, so success here proves that the failed save left the page
        // complete.
        save();
        EXPECT_EQ(statusCodes, QList<int>{9});
        const auto found = records::RecordStore().find(QStringLiteral("01201407090001"));
        ASSERT_EQ(found.status, records::RecordStore::Lookup::Found);
        EXPECT_EQ(found.record.fields.lengthM, fixture::sampleFields().lengthM);
        // The two demonstration records plus the one just saved.
        EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE")), 3);
        // A successful save leaves the record marked as shown and its picture in the archive. Both
        // are undone because the next round expects neither after its refused save.
        controller->clearShown();
        for (const QString& name : archive())
            QFile::remove(path(QStringLiteral("DataImages/") + name));
    }
}

// Another program (here a Python process with its own SQLite connection) holds the station's
// database in an exclusive transaction while the operator saves. The window goes on: the save
// returns at once, the event loop keeps running and the status line says the save waits. A
// lock let go within the bound lets the record in; one held longer fails the save clearly,
// with nothing written, and the same save succeeds once the program has gone.
struct OtherProgramCase {
    const char* name;
    // Counted from the moment the other program has the lock, not from its start.
    double holdSeconds;
    int statusCode;
    const char* outcome; // the status line's last text, where "正在保存…" stood
};

TEST_F(RecordsControllerTest, databaseLockedByAnotherProgram_neverHoldsTheWindow) {
    // With isolation_level=None Python opens no transactions of its own, so the lock lasts exactly
    // from BEGIN EXCLUSIVE to ROLLBACK. 'locked' is printed only once the lock is held, and
    // flushed so that the test sees it before the sleep begins.
    const QString holderScript = QStringLiteral(
        "import sqlite3, sys, time\n"
        "db = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
        "db.execute('BEGIN EXCLUSIVE')\n"
        "print('locked', flush=True)\n"
        "time.sleep(float(sys.argv[2]))\n"
        "db.execute('ROLLBACK')\n");
    // In seconds as a double, so the hold times and time limits below follow the constant if it is
    // changed.
    const auto bound = std::chrono::duration<double>(records::kLockBound).count();
    // The second case holds the lock well past the longest wait below. Were the bound 10 s, the
    // program would hold for 40 s while the test waits 20 s at most, so that save can only end by
    // giving up.
    const OtherProgramCase cases[] = {
        {"let go within the bound", 1.5, 9, "测量记录保存成功"},
        {"held beyond the bound", bound + 30, 10, "测量记录保存失败，未写入任何数据：数据库正被其他程序占用"},
    };
    for (const OtherProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Done before the other program starts, since this write would itself be blocked by the
        // lock.
        ASSERT_TRUE(exec(QStringLiteral("delete from MEASURE where id = '01201407090001'")));
        writeFile(QStringLiteral("VMTemp/1.jpg"));
        enter(fixture::sampleFields());
        statusCodes.clear();
        messages.clear();
        statusLines.clear();
        QProcess holder;
        holder.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"), holderScript, path(QStringLiteral("database.db")),
                      QString::number(c.holdSeconds)});
        // Waiting for the output, not just for the process to start, makes sure that the lock is
        // taken before the save begins.
        ASSERT_TRUE(holder.waitForReadyRead(10000)) << "python3 did not take the lock";
        ASSERT_EQ(holder.readAllStandardOutput().trimmed(), QByteArray("locked"));

        // The event loop's longest pause while the save waits: a frozen window shows here.
        QElapsedTimer sinceTick;
        qint64 longestPause = 0;
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            // restart() returns the milliseconds since the previous tick and begins the next
            // interval. A free event loop gives values near 20; one blocked for 3 s would give
            // about 3000 at its next tick.
            longestPause = std::max(longestPause, sinceTick.restart());
        });
        QSignalSpy done(controller.get(), &RecordsController::saveFinished);
        QElapsedTimer took;
        took.start();
        // Called directly instead of through save(), which would return only after the outcome and
        // so miss the state in between.
        controller->savedata();
        EXPECT_TRUE(controller->saving()) << "the save returned to the window before it was done";
        // Started just before the timer, because the first tick already reads it.
        sinceTick.start();
        ticks.start(20);
        // The wait runs the event loop, so the ticks and the save's outcome are both delivered
        // here.
        ASSERT_TRUE(done.wait(static_cast<int>((bound + 10) * 1000)));
        ticks.stop();
        EXPECT_LT(longestPause, 1000) << "the window was held for " << longestPause << " ms";
        // Tighter than the wait above: the save must give up soon after the bound, while the other
        // program still holds the lock.
        EXPECT_LT(took.elapsed(), static_cast<qint64>((bound + 5) * 1000));

        EXPECT_EQ(statusCodes, QList<int>{c.statusCode});
        // At least the waiting text and the outcome that takes its place.
        ASSERT_GE(statusLines.size(), 2) << statusLines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(statusLines.first(), QStringLiteral("正在保存…"));
        EXPECT_TRUE(statusLines.last().startsWith(QString::fromUtf8(c.outcome)))
            << statusLines.last().toStdString();
        // In the longer case the program is still asleep with its lock. Ending it and waiting for
        // its exit frees the database for the count that follows.
        holder.kill();
        holder.waitForFinished();
        const bool stored = c.statusCode == 9;
        EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE where id = '01201407090001'")),
                  stored ? 1 : 0);
        // A picture is archived exactly when the row was stored.
        EXPECT_EQ(archive().isEmpty(), !stored);

        if (!stored) {
            // The program has gone: the same measurement saves as it stands on the page.
            statusCodes.clear();
            save();
            EXPECT_EQ(statusCodes, QList<int>{9});
            EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE where id = '01201407090001'")), 1);
        }
        controller->clearShown();
        for (const QString& name : archive())
            QFile::remove(path(QStringLiteral("DataImages/") + name));
    }
}

// A save under a serial number that is already stored, by control mode, by the operator's answer
// and by whether the insert goes through.
struct DuplicateCase {
    const char* name;
    bool remote;
    // Matters in local mode only; in remote mode the replacement goes ahead without this answer.
    bool answerYes;
    bool insertFails;
    // In the order reported: 8 when the stored number is met, then 9 or 10 once the replacement
    // has been tried. A refusal by the operator leaves the 8 alone.
    QList<int> statusCodes;
    bool replaced;
};

// The inspection network keeps one serial number for an inspection, so a vehicle measured again
// is saved under a stored serial number: the operator is asked, the controlling host's save
// replaces the row. The replacement is one transaction with the insert, and the replaced row's
// archived pictures stay on disk.
TEST_F(RecordsControllerTest, storedSerialNumber_isReplacedOnlyWhenConfirmed) {
    const QString demo = QStringLiteral("WW201405220900");
    const DuplicateCase cases[] = {
        {"local, no", false, false, false, {8}, false},
        {"local, yes", false, true, false, {8, 9}, true},
        {"remote", true, false, false, {8, 9}, true},
        {"remote, insert fails", true, false, true, {8, 10}, false},
        {"local, yes, insert fails", false, true, true, {8, 10}, false},
    };
    for (const DuplicateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored record's archived pictures.
        const QString oldPicture = writeFile(QStringLiteral("DataImages/20141102_090000$_1.jpg"));
        // Keeps one demonstration record and puts the other back with known values, so each case
        // starts from two rows whatever the previous one left.
        ASSERT_TRUE(exec(QStringLiteral("delete from MEASURE where id <> 'WW201411020900'")));
        // Has to come before the insert below, which a trigger left by an earlier case would
        // abort.
        ASSERT_TRUE(exec(QStringLiteral("drop trigger if exists refuse")));
        ASSERT_TRUE(
            exec(QStringLiteral(
                     "insert into MEASURE (id, carnumber, CapImg1) values ('%1', '京A12345', '%2')")
                     .arg(demo, oldPicture)));
        // Created only after the old record is in place, so it hits the replacement and not the
        // preparation.
        if (c.insertFails) {
            ASSERT_TRUE(exec(QStringLiteral("create trigger refuse before insert on MEASURE "
                                            "begin select raise(abort, 'no room'); end")));
        }
        writeFile(QStringLiteral("VMTemp/1.jpg"));
        enter(fixture::sampleFields(demo));
        remote = c.remote;
        answerYes = c.answerYes;
        statusCodes.clear();
        messages.clear();
        save();

        EXPECT_EQ(statusCodes, c.statusCodes);
        if (!c.remote) {
            ASSERT_FALSE(messages.isEmpty());
            // Only the first message is checked as the question; a confirmed save adds its outcome
            // after it.
            EXPECT_EQ(messages[0].kind, QStringLiteral("ask"));
            EXPECT_EQ(messages[0].title, QStringLiteral("请确认"));
            EXPECT_EQ(messages[0].text, QStringLiteral("流水号已经存在，是否移除该记录？"));
        }
        const auto found = records::RecordStore().find(demo);
        ASSERT_EQ(found.status, records::RecordStore::Lookup::Found);
        // The plate tells the two rows apart. When the insert fails, the old plate must be back,
        // which shows that the removal was rolled back with it.
        EXPECT_EQ(found.record.fields.plateNo,
                  c.replaced ? QStringLiteral("京C33333") : QStringLiteral("京A12345"));
        // Two in every case: a replacement removes one row and adds one, and a refused or failed
        // one changes nothing.
        EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE")), 2);
        EXPECT_TRUE(QFile::exists(oldPicture));
        // The new record's picture is archived only with the new row.
        EXPECT_EQ(QFile::exists(path(QStringLiteral("DataImages/20141228_164749$_1.jpg"))),
                  c.replaced);
        EXPECT_EQ(controller->recordShown(), c.replaced);
        controller->clearShown();
        // Removed so that the next case's check for this file sees only what its own save
        // archives.
        QFile::remove(path(QStringLiteral("DataImages/20141228_164749$_1.jpg")));
    }
}

TEST_F(RecordsControllerTest, savedWithoutWeighingAndAxles_showsThoseFieldsEmpty) {
    optionsOn = false;
    enter(fixture::sampleFields());
    save();
    ASSERT_EQ(statusCodes, QList<int>{9});
    // Blanks the page, so whatever the fields show after the lookup was read from the database.
    enter(records::FieldTexts{});
    setText("le_Serialnumber", QStringLiteral("01201407090000")); // just below the saved id
    // Looks for the next higher serial number than the one on the page. 01201407090001 follows
    // directly, since the demonstration records begin with "WW" and sort after the digits.
    next();
    EXPECT_EQ(text("le_Serialnumber"), QStringLiteral("01201407090001"));
    EXPECT_EQ(text("le_TotalWeight"), QString());
    EXPECT_EQ(text("le_TotalWeight_m"), QString());
    EXPECT_EQ(text("le_AxisDis1_m"), QString());
    EXPECT_EQ(text("le_CheckNo"), QStringLiteral("3"));
    // Cargo box: standard 3600 × 2100 and measured 3569 × 2050 come back where they were.
    EXPECT_EQ(text("le_CargoboxLength"), QStringLiteral("3600"));
    EXPECT_EQ(text("le_CargoboxWidth"), QStringLiteral("2100"));
    EXPECT_EQ(text("le_CargoboxLength_m"), QStringLiteral("3569"));
    EXPECT_EQ(text("le_CargoboxWidth_m"), QStringLiteral("2050"));
    // The decimal place must survive storing and reading back.
    EXPECT_EQ(text("le_height_m"), QStringLiteral("1524.5"));
    EXPECT_EQ(widget<QComboBox>("cb_VehicleType")->currentText(),
              QStringLiteral("H21 中型普通货车"));
    EXPECT_EQ(widget<QComboBox>("cb_CheckType")->currentIndex(), 1);
    EXPECT_EQ(widget<QComboBox>("cb_PlateNoType")->currentText(), QStringLiteral("01"));
}

TEST_F(RecordsControllerTest, query_filtersWithBoundTextAndSetsUpTheTable) {
    EXPECT_EQ(widget<QDateEdit>("datestart")->date(), QDate(2014, 12, 28));
    // Both ends on the same day: the range includes its limits, so the one record of 12 July is
    // found.
    widget<QDateEdit>("datestart")->setDate(QDate(2014, 7, 12));
    widget<QDateEdit>("dateend")->setDate(QDate(2014, 7, 12));
    query();
    ui::records::RecordTableModel* model = controller->queryModel();
    auto* table = widget<QTableView>("tableView");
    ASSERT_EQ(table->model(), model);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("WW201405220900"));
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("流水号"));
    EXPECT_EQ(model->headerData(9, Qt::Horizontal).toString(), QStringLiteral("所属单位"));
    // A column without a label of its own shows its database name.
    EXPECT_EQ(model->headerData(26, Qt::Horizontal).toString(), QStringLiteral("CapImg3"));
    EXPECT_EQ(model->headerData(12, Qt::Horizontal).toString(), QStringLiteral("已上传")) << "the upload mark is shown";
    EXPECT_EQ(table->columnWidth(6), 130);
    EXPECT_EQ(table->columnWidth(9), 200);
    // Hidden are column 8 and columns 10 to 25 except 12, which makes 16 of the 41 and leaves 25
    // in view.
    for (int column = 0; column < 41; ++column)
        EXPECT_EQ(table->isColumnHidden(column), column == 8 || (column >= 10 && column <= 25 && column != 12))
            << column;
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);

    // Taken as plain text, none of these occurs in a plate number. As SQL or as a wildcard, "%"
    // for one would match the record of 12 July that the dates still select.
    for (const char* hostile : {"' or 1=1 --", "%", "_", "\"", "京A'); drop table MEASURE; --"}) {
        setText("platenumberquery", QString::fromUtf8(hostile));
        query();
        EXPECT_EQ(model->rowCount(), 0) << hostile;
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE")), 2);

    setText("vinquery", QStringLiteral("EFG"));
    // The reset clears the plate and puts the end date back, but leaves the VIN text as typed.
    controller->QueryReset();
    EXPECT_EQ(text("platenumberquery"), QString());
    EXPECT_EQ(text("vinquery"), QStringLiteral("EFG"));
    EXPECT_EQ(widget<QDateEdit>("dateend")->date(), QDate(2014, 12, 28));
}

// A long day's records come over a page at a time as the table is scrolled, each row once and
// in the statement's order, and a query run again starts from its first page.
TEST_F(RecordsControllerTest, manyRecords_comePageByPageAsTheTableScrolls) {
    // One transaction for all 600 inserts spares a separate commit for each.
    ASSERT_TRUE(exec(QStringLiteral("begin")));
    // Five digits with leading zeros, in both places where %1 stands: 7 gives id 00007 and plate
    // 京D00007. The date is the page's initial day, so the query needs no dates set and leaves the
    // demonstration records out.
    for (int i = 0; i < 600; ++i)
        ASSERT_TRUE(exec(QStringLiteral("insert into MEASURE (id, carnumber, vehicleId, time) values "
                                        "('%1', '京D%1', 'V', '2014-1228 08:00')")
                             .arg(i, 5, 10, QLatin1Char('0'))));
    // The query runs on the records thread's own connection, which sees the rows only once they
    // are committed.
    ASSERT_TRUE(exec(QStringLiteral("commit")));
    ui::records::RecordTableModel* model = controller->queryModel();
    // The second run starts with all 600 rows in the model and must fall back to the first page
    // instead of adding to them.
    for (int run = 0; run < 2; ++run) {
        query();
        // The 600 rows come as 256, 256 and 88, so two more fetches complete the table.
        EXPECT_EQ(model->rowCount(), 256) << "the first page";
        ASSERT_TRUE(model->canFetchMore());
        while (model->canFetchMore()) {
            const int before = model->rowCount();
            model->fetchMore();
            EXPECT_FALSE(model->canFetchMore()) << "a second fetch while one is on its way";
            ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount() > before || !model->canFetchMore(); }, 10000));
            // Another page can be asked for, or all rows have arrived. After the last page
            // canFetchMore() stays false, so the row count has to end the wait.
            ASSERT_TRUE(QTest::qWaitFor([&] { return model->canFetchMore() || model->rowCount() == 600; }, 10000));
        }
        ASSERT_EQ(model->rowCount(), 600) << "run " << run;
        QStringList ids;
        for (int row = 0; row < model->rowCount(); ++row)
            ids << model->id(row);
        // The number stays at 600 only if no record was delivered twice at a page boundary.
        ids.removeDuplicates();
        EXPECT_EQ(ids.size(), 600);
        EXPECT_EQ(model->columnCount(), 41);
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("车牌号"));
    }
}

TEST_F(RecordsControllerTest, laneQuery_showsOneLaneOrEveryLane) {
    // The two demonstration records are lane "WW"; they lie on 12 July and 2 November 2014.
    widget<QDateEdit>("datestart")->setDate(QDate(2014, 7, 1));
    widget<QDateEdit>("dateend")->setDate(QDate(2014, 12, 31));
    struct Case {
        const char* lane;
        int rows;
    };
    // Empty text means every lane, blanks around a code are ignored, and "W%" finds nothing
    // because the percent sign is taken literally.
    for (const Case& c : {Case{"", 2}, Case{"WW", 2}, Case{" WW ", 2}, Case{"01", 0}, Case{"W%", 0}}) {
        setText("lanequery", QString::fromLatin1(c.lane));
        query();
        EXPECT_EQ(controller->queryModel()->rowCount(), c.rows) << '"' << c.lane << '"';
    }
}

TEST_F(RecordsControllerTest, selectWithoutCurrentRow_showsTheNewestRecordLocked) {
    // Ticked so that showing the record also replays its scan file, which the last check looks
    // for.
    widget<QCheckBox>("cb_3d2d")->setChecked(true);
    // No query has been run, so the table has no current row to take.
    select();
    EXPECT_EQ(queryPageToggles, 1);
    EXPECT_EQ(text("le_Serialnumber"), QStringLiteral("WW201411020900"));
    EXPECT_EQ(text("le_plateNo"), QStringLiteral("京B67890"));
    // The registered length; the field ending in _m beside it holds the measured one.
    EXPECT_EQ(text("le_length"), QStringLiteral("5230"));
    EXPECT_EQ(text("le_length_m"), QStringLiteral("4500"));
    EXPECT_EQ(text("le_AxisDis4_m"), QString());
    EXPECT_TRUE(controller->recordShown());
    EXPECT_EQ(controller->recordTime(), QStringLiteral("2014年11月02日09:00"));
    // The registered values are locked for a stored record, while the measured length further down
    // stays enabled.
    EXPECT_FALSE(widget("le_plateNo")->isEnabled());
    EXPECT_FALSE(widget<QComboBox>("cb_VehicleType")->isEnabled());
    EXPECT_FALSE(widget("le_AxisDis4")->isEnabled());
    EXPECT_TRUE(widget("le_length_m")->isEnabled());
    // The stored Windows paths are not on this machine.
    EXPECT_EQ(widget<QLabel>("widget_FrontImage")->text(), QStringLiteral("图片丢失"));
    EXPECT_EQ(widget<QLabel>("widget_RearImage")->text(), QStringLiteral("图片丢失"));
    EXPECT_EQ(replayed, QStringList{QStringLiteral("Datas/R20150608_110851$0.rec")});
}

TEST_F(RecordsControllerTest, doubleClickedRow_showsThatRecordWithItsPicture) {
    // A real JPEG, since the label must load and show it; its small size makes the scaling
    // visible.
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path(QStringLiteral("front.jpg")), "JPG"));
    ASSERT_TRUE(exec(QStringLiteral("update MEASURE set CapImg1 = '%1' where id = 'WW201405220900'")
                         .arg(path(QStringLiteral("front.jpg")))));
    // Only the start is moved. The end date stays at 28 December 2014, so both demonstration
    // records are in range.
    widget<QDateEdit>("datestart")->setDate(QDate(2014, 1, 1));
    query();
    auto* table = widget<QTableView>("tableView");
    window->show();
    ASSERT_EQ(controller->queryModel()->rowCount(), 2);
    const QModelIndex first = controller->queryModel()->index(0, 1);
    // The signal alone does not move the selection, and the lookup goes by the current row.
    table->setCurrentIndex(first);
    await(&RecordsController::lookupFinished, [&] { emit table->doubleClicked(first); });
    EXPECT_EQ(text("le_Serialnumber"), QStringLiteral("WW201405220900"));
    EXPECT_TRUE(replayed.isEmpty()); // 三维轮廓 not ticked
    auto* front = widget<QLabel>("widget_FrontImage");
    ASSERT_FALSE(front->pixmap().isNull());
    // Scaled to the label's own size instead of being left at 64 × 36.
    EXPECT_EQ(front->pixmap().size(), front->size());
    EXPECT_EQ(widget<QLabel>("widget_RearImage")->text(), QStringLiteral("图片丢失"));
}

TEST_F(RecordsControllerTest, previousAndNext_stopAtTheEndsWithFieldsUnchangedButLocked) {
    next(); // empty serial: the oldest
    EXPECT_EQ(text("le_Serialnumber"), QStringLiteral("WW201405220900"));
    next();
    EXPECT_EQ(text("le_Serialnumber"), QStringLiteral("WW201411020900"));
    // There is no wrapping round to the oldest record. The lookup still reports that it has
    // finished, otherwise the helper would time out.
    next(); // beyond the last
    EXPECT_EQ(text("le_Serialnumber"), QStringLiteral("WW201411020900"));
    EXPECT_EQ(text("le_plateNo"), QStringLiteral("京B67890"));
    back();
    EXPECT_EQ(text("le_Serialnumber"), QStringLiteral("WW201405220900"));

    controller->clearShown();
    EXPECT_FALSE(controller->recordShown());
    enter(fixture::sampleFields(QStringLiteral("AA000"))); // below every stored id
    // The lookups before this left the field locked. Enabling it shows that the step back locks it
    // again even though no record lies before AA000.
    widget("le_plateNo")->setEnabled(true);
    back();
    EXPECT_EQ(text("le_Serialnumber"), QStringLiteral("AA000"));
    EXPECT_EQ(text("le_plateNo"), QStringLiteral("京C33333"));
    EXPECT_FALSE(widget("le_plateNo")->isEnabled());
    EXPECT_TRUE(controller->recordShown());
}

} // namespace
