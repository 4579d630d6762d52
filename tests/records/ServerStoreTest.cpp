// The record store on both engines, opened as the station opens it, and on PostgreSQL the
// things only a shared server brings: several stations at once, a server that goes away.

#include "app/AccountCache.h"
#include "app/LocalDatabase.h"
#include "app/PasswordDigest.h"
#include "app/SchemaMigrations.h"
#include "records/MeasurementRecord.h"
#include "records/ReportTemplate.h"
#include "records/ReportValues.h"
#include "records/RecordStore.h"

#include "SampleFields.h"
#include "ServerStore.h"
#include "tests/support/DemonstrationRecords.h"

#include <QProcess>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

using fixture::EngineStoreTest;
using records::RecordStore;
using records::SqlEngine;
using Status = RecordStore::InsertStatus;

// The part of a row that does not come from the window's fields. The first and fourth pictures are
// named and the two between are empty, so a picture stored in the wrong place would show.
// optionsOn turns weighing and axle distances on or off together, which decides whether those
// fields are kept in the row.
records::RecordContext context(const QString& line, const QString& time, bool optionsOn = true) {
    records::RecordContext c;
    c.time = time;
    c.worker = QStringLiteral("admin");
    c.lineCode = line;
    c.passageBaseName = QStringLiteral("Datas/0/R20261214_101010$");
    c.pictures = {QStringLiteral("DataImages/x_1.jpg"), QString(), QString(),
                  QStringLiteral("DataImages/x_222.jpg")};
    c.weighing = optionsOn;
    c.axleDistances = optionsOn;
    return c;
}

// The first column of a running query. A query that failed is reported here, because its empty
// list would otherwise pass for a correct answer wherever no row is expected.
QStringList ids(QSqlQuery q) {
    EXPECT_TRUE(q.isActive()) << q.lastError().text().toStdString();
    QStringList found;
    while (q.next())
        found.append(q.value(0).toString());
    // The engines may return rows in different orders, so the lists are compared sorted.
    found.sort();
    return found;
}

TEST_P(EngineStoreTest, savedRecord_readsBackEveryFieldAsTyped) {
    for (bool optionsOn : {true, false}) {
        SCOPED_TRACE(optionsOn ? "weighing and axle distances on" : "both off");
        // Both rounds save into the same database, so each needs a serial number of its own;
        // otherwise the second would meet the first as a duplicate.
        const QString id = optionsOn ? QStringLiteral("0120261214001") : QStringLiteral("0120261214002");
        records::FieldTexts fields = fixture::sampleFields(id);
        fields.cargoWidth.clear(); // an empty number field stays empty
        const QVariantList row = records::measureRow(
            fields, context(QStringLiteral("01"), QStringLiteral("2026-1214 10:15"), optionsOn));
        const RecordStore::InsertResult r = store.insertNew(row);
        ASSERT_EQ(r.status, Status::Stored) << r.error.toStdString();
        // Stored alone is not enough: a save that only waits in the local queue has that status
        // too, and the queued flag tells them apart.
        EXPECT_FALSE(r.queued);

        const RecordStore::Found found = store.find(id);
        ASSERT_EQ(found.status, RecordStore::Lookup::Found);
        // The expected fields follow the switch: with both options off, the typed weight of 2500
        // and the axle distances come back empty, while the lengths stay.
        EXPECT_EQ(found.record.fields, fixture::asStored(fields, optionsOn));
        EXPECT_EQ(found.record.time, QStringLiteral("2026-1214 10:15"));
        EXPECT_EQ(found.record.lineCode, QStringLiteral("01"));
        EXPECT_EQ(found.record.isUpload, QStringLiteral("否"));
        // The fourth picture follows two empty ones, so this also shows that empty pictures keep
        // their places.
        EXPECT_EQ(found.record.pictures[3], QStringLiteral("DataImages/x_222.jpg"));
    }
}

// The report of a stored record, as the station prints it: the record and the department come
// from the store, on either engine, and fill the station's template.
TEST_P(EngineStoreTest, storedRecord_printsFromTheStore) {
    const QString id = QStringLiteral("0120261214003");
    const records::FieldTexts fields = fixture::sampleFields(id);
    ASSERT_EQ(store.insertNew(records::measureRow(fields, context(QStringLiteral("01"), QStringLiteral("2026-1214 10:20"))))
                  .status,
              Status::Stored);
    // The department is changed on the row the report reads, so that the value expected below
    // cannot be one that was there from the start.
    QSqlQuery q(store.database());
    ASSERT_TRUE(q.prepare(QStringLiteral("update SETTING set dept = ? where id = ?")));
    q.addBindValue(QStringLiteral("A1"));
    q.addBindValue(QStringLiteral("2014"));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();

    const RecordStore::Found found = store.find(id);
    ASSERT_EQ(found.status, RecordStore::Lookup::Found);
    records::ReportInput input;
    // Taken from the record read back, not from the local fields, so that the printed values have
    // been through the database.
    input.fields = found.record.fields;
    input.dept = store.reportDepartment();
    input.timeText = QStringLiteral("2026年12月14日10:20");
    const std::optional<QString> page = records::readReportTemplate(QStringLiteral(PROFILON_SOURCE_DIR "/html/printMeasureQB.htm"));
    ASSERT_TRUE(page.has_value());
    const QString filled = records::fillReportTemplate(*page, records::reportValues(input));
    EXPECT_EQ(input.dept, QStringLiteral("A1"));
    EXPECT_TRUE(filled.contains(QStringLiteral("A1")));
    // The template is HTML, so the plate is looked for in its escaped form.
    EXPECT_TRUE(filled.contains(fields.plateNo.toHtmlEscaped())) << fields.plateNo.toStdString();
    EXPECT_TRUE(filled.contains(fields.lengthM));
    EXPECT_TRUE(filled.contains(QStringLiteral("2026年12月14日10:20")));
}

TEST_P(EngineStoreTest, duplicateSerial_isRefusedOrReplacedInOneStep) {
    const QString id = QStringLiteral("0220261214001");
    records::FieldTexts first = fixture::sampleFields(id);
    ASSERT_EQ(store.insertNew(records::measureRow(first, context(QStringLiteral("02"), QStringLiteral("2026-1214 09:00")))).status,
              Status::Stored);
    // The same serial number with another plate: the plate tells which of the two saves the table
    // holds after each step.
    records::FieldTexts second = first;
    second.plateNo = QStringLiteral("京D44444");
    const QVariantList again = records::measureRow(second, context(QStringLiteral("02"), QStringLiteral("2026-1214 09:30")));

    EXPECT_EQ(store.insert(again, RecordStore::ExistingRow::Refuse).status, Status::Duplicate);
    // A refused insert must leave the first row as it was, not merely report the duplicate.
    EXPECT_EQ(store.find(id).record.fields.plateNo, first.plateNo);

    const RecordStore::InsertResult replaced = store.insert(again, RecordStore::ExistingRow::Replace);
    EXPECT_EQ(replaced.status, Status::Stored);
    EXPECT_TRUE(replaced.replaced);
    EXPECT_EQ(store.find(id).record.fields.plateNo, second.plateNo);
    // Replacing must not leave the old row beside the new one.
    EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE where id = ?"), {id}), 1);
}

TEST_P(EngineStoreTest, queryPage_showsEveryLaneUnlessOneIsChosen) {
    struct Row {
        const char* id;
        const char* line;
        const char* plate;
        const char* time;
    };
    // Three lanes on 14 December and one row on the 15th. The times 23:59 and 00:00 lie on either
    // side of midnight, so a day's limit that is off by a minute would lose the third row or let
    // in the fourth.
    for (const Row& r : {Row{"0120261214001", "01", "京A1B2", "2026-1214 08:00"},
                         Row{"0220261214001", "02", "京A1C3", "2026-1214 09:00"},
                         Row{"0320261214001", "03", "京Q777", "2026-1214 23:59"},
                         Row{"0120261215001", "01", "京A1B9", "2026-1215 00:00"}}) {
        records::FieldTexts f = fixture::sampleFields(QString::fromLatin1(r.id));
        f.plateNo = QString::fromUtf8(r.plate);
        ASSERT_EQ(store.insertNew(records::measureRow(f, context(QString::fromLatin1(r.line), QString::fromLatin1(r.time)))).status,
                  Status::Stored);
    }
    const QDate day(2026, 12, 14);
    struct Case {
        const char* name;
        const char* plate;
        const char* lane;
        QStringList expected;
    };
    // The plate text may match anywhere and in either case: "a1" finds 京A1B2 and 京A1C3 but not
    // 京Q777. The lane must match exactly: "0%" used as a pattern would find all three lanes, so an
    // empty list is expected.
    const Case cases[] = {
        {"all lanes by default", "", "", {"0120261214001", "0220261214001", "0320261214001"}},
        {"one lane", "", "02", {"0220261214001"}},
        {"lane and plate", "a1", "01", {"0120261214001"}},
        {"plate ignores the case of Latin letters", "a1", "", {"0120261214001", "0220261214001"}},
        {"a lane is not a pattern", "", "0%", {}},
        {"unknown lane", "", "09", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same day is given as both first and last, so the range has to include both ends;
        // 京A1B9 of the next day is therefore missing from every expected list.
        records::QueryFilter filter{QString::fromUtf8(c.plate), QString(), day, day};
        filter.lane = QString::fromLatin1(c.lane);
        EXPECT_EQ(ids(store.select(filter)), c.expected);
    }
}

TEST_P(EngineStoreTest, secondStart_findsTheLatestVersionAndKeepsTheRows) {
    // Rows from before the second start, so that the counts below would show any that it dropped
    // or added again.
    fixture::insertDemonstrationRecords(QString::fromLatin1(kConnection));
    ASSERT_EQ(store.insertNew(records::measureRow(fixture::sampleFields(QStringLiteral("0120261214009")),
                                                  context(QStringLiteral("01"), QStringLiteral("2026-1214 10:00")))).status,
              Status::Stored);
    EXPECT_EQ(app::schema::schemaVersion(store.database()), app::schema::latestVersion());
    // Ends the first start by hand. The open() below is then a second start on the same database,
    // and the framework's own TearDown call closes that one after the test.
    TearDown();
    ASSERT_EQ(open(), app::DatabaseOpenResult::OpenedExisting);
    EXPECT_EQ(app::schema::schemaVersion(store.database()), app::schema::latestVersion());
    // One row for each version: a second start that ran the migrations again and recorded them
    // would raise this count above the latest version.
    EXPECT_EQ(count(QStringLiteral("select count(*) from SCHEMA_VERSION")), app::schema::latestVersion());
    EXPECT_EQ(count(QStringLiteral("select count(*) from USERS")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE")), 3); // the two demonstration records and ours
    EXPECT_EQ(count(QStringLiteral("select count(*) from UPLOAD_OUTBOX")), 0);
    if (GetParam() == SqlEngine::PostgreSQL) { // the plate search's trigram index came with it
        EXPECT_EQ(count(QStringLiteral("select count(*) from pg_indexes where indexname = "
                                       "'measure_carnumber_trgm'")),
                  1);
    }
}

// Stations of different lanes save at once with overlapping counters: PostgreSQL takes two
// processes, an SQLite file belongs to one station.
TEST_P(EngineStoreTest, stationsSavingAtOnce_loseAndDoubleNothing) {
    constexpr int kEach = 200;
    const QStringList lines = GetParam() == SqlEngine::PostgreSQL
                                  ? QStringList{QStringLiteral("01"), QStringLiteral("02")}
                                  : QStringList{QStringLiteral("01")};
    // The workers are separate processes that read the settings from the file, so anything still
    // held in memory has to be written out first.
    settings().sync();
    std::vector<std::unique_ptr<QProcess>> workers;
    // All workers are started before any is waited for; waiting inside this loop would make them
    // save one after the other.
    for (const QString& line : lines) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(PROFILON_SAVE_WORKER),
                 {settings().fileName(), databaseFile(), line, QString::number(kEach)});
        workers.push_back(std::move(p));
    }
    for (auto& p : workers) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        // A worker counts only saves that were stored and not queued, so 200 here means that every
        // one reached the shared database directly.
        EXPECT_EQ(p->readAllStandardOutput().trimmed().toInt(), kEach);
    }
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        // Three counts for each lane: the number of rows shows that none was lost, the distinct
        // ids that none was doubled, and the id prefix that each row's serial number belongs to
        // its own lane. Lanes 01 and 02 both count from 0001, so only the prefix keeps
        // 01202612140001 and 02202612140001 apart.
        EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE where linecode = ?"), {line}), kEach);
        EXPECT_EQ(count(QStringLiteral("select count(distinct id) from MEASURE where linecode = ?"), {line}), kEach);
        EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE where id like ?"), {line + QStringLiteral("20261214%")}), kEach);
    }
    // The workers open the database at the same time too, and none of them may record a schema
    // version again.
    EXPECT_EQ(count(QStringLiteral("select count(*) from SCHEMA_VERSION")), app::schema::latestVersion());
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineStoreTest,
                         ::testing::Values(SqlEngine::SQLite, SqlEngine::PostgreSQL),
                         [](const ::testing::TestParamInfo<SqlEngine>& info) {
                             // The engine's name becomes the end of each test's name, where
                             // GoogleTest accepts only letters, digits and underscores.
                             return std::string(fixture::engineName(info.param));
                         });

// A server of its own, stopped and started by the test.
class ServerOutageTest : public ::testing::Test {
protected:
    static constexpr const char* kConnection = "outage-records";
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("database")));
        // start() returns the reason it failed, or an empty text. A machine without PostgreSQL
        // skips these tests, while any other reason fails them.
        const QString failure = server_.start();
        if (failure.contains(QStringLiteral("not installed")))
            GTEST_SKIP() << failure.toStdString();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        settings_ = std::make_unique<QSettings>(dir_.filePath(QStringLiteral("station.ini")),
                                                QSettings::IniFormat);
        // The settings point the station at this server, so open() reaches it the same way as in
        // normal use.
        server_.writeSettings(*settings_);
    }
    void TearDown() override { close(); }
    // Ends one start of the station: the queue is detached first, then the connection is closed
    // and removed so that its name is free for the next open(). The framework calls TearDown after
    // a skipped SetUp as well, so this also runs when nothing was opened.
    void close() {
        store.attachLocalQueue(nullptr);
        QSqlDatabase::database(QString::fromLatin1(kConnection), false).close();
        QSqlDatabase::removeDatabase(QString::fromLatin1(kConnection));
    }
    // May be called several times in one test. The settings file and the folder stay the same, so
    // each call after a close() acts as another start of the same station.
    app::DatabaseOpenResult open() {
        return app::openRecordDatabase({QStringLiteral("a"), QStringLiteral("u")}, *settings_,
                                       dir_.filePath(QStringLiteral("database/database.db")),
                                       QString::fromLatin1(kConnection));
    }
    // The number decides the whole record: save(1) has the serial number 01202612140001 whenever
    // it is called, so calling it twice sends the same save twice.
    RecordStore::InsertResult save(int i) {
        const QString id = QStringLiteral("0120261214%1").arg(i, 4, 10, QLatin1Char('0'));
        return store.insertNew(records::measureRow(fixture::sampleFields(id),
                                                   context(QStringLiteral("01"), QStringLiteral("2026-1214 11:00"))));
    }
    // Each of the ids 1..n stored exactly once, and nothing else of lane 01.
    void expectEachOnce(int n) {
        // Sorted by id, row k must carry number k. If save 3 were missing, the third row would
        // show 0004 and fail there; a doubled row would show as a count of 2.
        QSqlQuery q(store.database());
        ASSERT_TRUE(q.exec(QStringLiteral("select id, count(*) from MEASURE where linecode = '01' group by id order by id")))
            << q.lastError().text().toStdString();
        int rows = 0;
        while (q.next()) {
            ++rows;
            EXPECT_EQ(q.value(0).toString(), QStringLiteral("0120261214%1").arg(rows, 4, 10, QLatin1Char('0')));
            EXPECT_EQ(q.value(1).toInt(), 1) << q.value(0).toString().toStdString();
        }
        // The loop compares only the rows it finds, so missing rows at the end, or an empty table,
        // are noticed here.
        EXPECT_EQ(rows, n);
    }

    // The station's database folder, where the local files go.
    QString databaseFile(const QString& name) const { return dir_.filePath(QStringLiteral("database/") + name); }

    fixture::PostgresServer server_;
    // Built before any connection exists. It is given only the connection's name, so the same
    // store serves every open() of a test.
    RecordStore store{QString::fromLatin1(kConnection)};

private:
    QTemporaryDir dir_;
    // Declared after dir_ and so destroyed before it: QSettings writes pending changes to its file
    // when it goes, and the folder must still be there.
    std::unique_ptr<QSettings> settings_;
};

TEST_F(ServerOutageTest, serverStoppedMidRun_everySaveArrivesOnce) {
    ASSERT_EQ(open(), app::DatabaseOpenResult::OpenedExisting);
    // Runs on through all three loops: saves 1 to 20 with the server up, 21 to 40 while it is
    // away, and 41 to 60 after its return.
    int i = 0;
    for (; i < 20; ++i)
        ASSERT_FALSE(save(i + 1).queued);
    ASSERT_TRUE(server_.stop());
    for (; i < 40; ++i) {
        const RecordStore::InsertResult r = save(i + 1);
        // To the caller a queued save counts as stored; only the flag says that it is still
        // waiting.
        EXPECT_EQ(r.status, RecordStore::InsertStatus::Stored) << r.error.toStdString();
        EXPECT_TRUE(r.queued);
        EXPECT_EQ(r.flushed, 0); // nothing reaches the server while it is away
    }
    EXPECT_EQ(store.pendingSaves(), 20);
    ASSERT_TRUE(server_.resume().isEmpty()) << server_.serverLog().toStdString();
    // The next save takes the waiting ones along, oldest first, and says how many.
    for (; i < 60; ++i) {
        const RecordStore::InsertResult r = save(i + 1);
        EXPECT_EQ(r.status, RecordStore::InsertStatus::Stored) << r.error.toStdString();
        EXPECT_FALSE(r.queued);
        // i is 40 at save 41, the first after the server's return. It reports the 20 that waited
        // and does not count itself; later saves find the queue empty and report 0.
        EXPECT_EQ(r.flushed, i == 40 ? 20 : 0) << i;
    }
    EXPECT_EQ(store.pendingSaves(), 0);
    // Flushing an empty queue writes nothing and answers 0.
    EXPECT_EQ(store.flushPending(), 0);
    expectEachOnce(60);
}

TEST_F(ServerOutageTest, startWithServerAway_saysSoQueuesAndWritesAtTheNextStart) {
    ASSERT_EQ(open(), app::DatabaseOpenResult::OpenedExisting); // the schema is there
    close();
    ASSERT_TRUE(server_.stop());

    const app::DatabaseOpenResult away = open();
    ASSERT_EQ(away, app::DatabaseOpenResult::ServerAway);
    // Being away is not a failed start: the station can be used, and it has a notice to show the
    // operator.
    EXPECT_TRUE(app::isUsable(away));
    EXPECT_FALSE(app::startupNotice(away).text.isEmpty());
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(save(i).queued);
    close();

    // The queue is a file: the next start (server back) writes what waits in it.
    ASSERT_TRUE(server_.resume().isEmpty());
    ASSERT_EQ(open(), app::DatabaseOpenResult::OpenedExisting);
    // The test has called neither save() nor flushPending() since the server came back, so it was
    // opening the database that emptied the queue.
    EXPECT_EQ(store.pendingSaves(), 0);
    expectEachOnce(3);
}

// The login while the server is away checks the accounts the server gave at the last start,
// from a file beside the station's database that only the station's user can read.
TEST_F(ServerOutageTest, loginWhileServerAway_checksTheAccountsOfTheLastStart) {
    const QString cacheFile = databaseFile(QString::fromLatin1(app::kAccountCacheFile));
    // This start, with the server up, is the one that leaves the account file behind; without it
    // the later login would have nothing to check against.
    ASSERT_EQ(open(), app::DatabaseOpenResult::OpenedExisting);
    ASSERT_TRUE(QFile::exists(cacheFile));
    EXPECT_EQ(QFile::permissions(cacheFile) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions{});
    close();
    ASSERT_TRUE(server_.stop());

    ASSERT_EQ(open(), app::DatabaseOpenResult::ServerAway);
    const QSqlDatabase login = app::loginDatabase();
    ASSERT_TRUE(login.isOpen()) << "no accounts to check while the server is away";
    // One right login and two wrong ones: a password that does not belong to the account, and a
    // name that has no account.
    const struct {
        const char* name;
        const char* password;
        bool accepted;
    } cases[] = {{"admin", "a", true}, {"admin", "u", false}, {"nobody", "a", false}};
    for (const auto& c : cases) {
        QSqlQuery q(login);
        q.prepare(QStringLiteral("select password from USERS where name = ?"));
        q.addBindValue(QString::fromLatin1(c.name));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        // An unknown name gives no row, so next() is false and the password is not looked at.
        const bool accepted = q.next() && app::passwordMatches(q.value(0).toString(), QString::fromLatin1(c.password));
        EXPECT_EQ(accepted, c.accepted) << c.name << " / " << c.password;
    }
    QSqlDatabase::database(QString::fromLatin1(app::kAccountCacheConnection), false).close();
    QSqlDatabase::removeDatabase(QString::fromLatin1(app::kAccountCacheConnection));
}

// A save whose row reached the server but whose answer was lost waits in the queue as well;
// it is recognised and not written twice.
TEST_F(ServerOutageTest, waitingSaveAlreadyOnTheServer_isNotWrittenAgain) {
    ASSERT_EQ(open(), app::DatabaseOpenResult::OpenedExisting);
    ASSERT_FALSE(save(1).queued);
    ASSERT_TRUE(server_.stop());
    EXPECT_TRUE(save(1).queued); // the same save again, as if its answer had been lost
    EXPECT_TRUE(save(2).queued);
    ASSERT_TRUE(server_.resume().isEmpty());
    // Two saves wait, but only the second is new to the server, so the answer is 1.
    EXPECT_EQ(store.flushPending(), 1);
    // The recognised save leaves the queue as well, although it was not written; otherwise it
    // would be tried again at each flush.
    EXPECT_EQ(store.pendingSaves(), 0);
    expectEachOnce(2);
}

} // namespace
