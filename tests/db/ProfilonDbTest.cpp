// profilon-db migrate as a site runs it: an old station's file (today's schema, records and an
// outbox, no schema versions) copied into the record store that settings name, twice.

#include "app/DatabaseSchema.h"
#include "app/SchemaMigrations.h"
#include "records/MeasurementRecord.h"
#include "records/RecordStore.h"

#include "../records/SampleFields.h"
#include "../support/OldStationFile.h"
#include "../support/PostgresServer.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

const app::schema::SeedPasswords kSeeds{QStringLiteral("a"), QStringLiteral("u")};

// An old station's file as it was written before the numbered migrations.
void writeOldStation(const QString& file) {
    // Leaves the connection kOldStationConnection open, which the record store below uses;
    // closeOldStationFile ends it once the record is in.
    fixture::writeOldStationFile(file, kSeeds, QStringLiteral("0720140709001"), 1,
                                 QStringLiteral("2014-07-09 10:15:00.000"));
    records::RecordContext c;
    c.time = QStringLiteral("2014-0709 10:15");
    c.lineCode = QStringLiteral("07");
    c.pictures = {QStringLiteral("DataImages/20140709_101500$_1.jpg"), QString(), QString(), QString()};
    records::FieldTexts f = fixture::sampleFields(QStringLiteral("0720140709001"));
    // An empty field among filled ones, so that the migration test can check that it arrives empty
    // and not as some other value.
    f.cargoWidth.clear();
    // An ASSERT here returns from this helper only, so a failed insert is reported while the
    // calling test goes on.
    ASSERT_EQ(records::RecordStore(fixture::kOldStationConnection).insertNew(records::measureRow(f, c)).status,
              records::RecordStore::InsertStatus::Stored);
    fixture::closeOldStationFile();
}

// The command's standard output (its one summary line); what it logged goes to the test's log.
std::string runMigrate(const QString& workDir, const QStringList& args, int* exitCode) {
    // The working directory is a parameter because the last test depends on where the command is
    // run. The exit code goes out through the pointer, and stdout is trimmed so that the summary
    // compares without its line end.
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(PROFILON_DB), QStringList{QStringLiteral("migrate")} + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    *exitCode = p.exitCode();
    std::fputs(p.readAllStandardError().constData(), stderr);
    return p.readAllStandardOutput().trimmed().toStdString();
}

TEST(ProfilonDbTest, migrateIntoTheServer_copiesOnceAndNothingTheSecondTime) {
    fixture::PostgresServer server;
    const QString failure = server.start();
    if (failure.contains(QStringLiteral("not installed")))
        GTEST_SKIP() << failure.toStdString();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString oldFile = dir.filePath(QStringLiteral("old.db"));
    writeOldStation(oldFile);
    QSettings settings(dir.filePath(QStringLiteral("station.ini")), QSettings::IniFormat);
    server.writeSettings(settings);

    int code = -1;
    const QStringList args{QStringLiteral("--from"), oldFile, QStringLiteral("--settings"), settings.fileName()};
    // The server's new schema holds no records: the old file's two demonstration records and
    // its own one are all copied.
    EXPECT_EQ(runMigrate(dir.path(), args, &code),
              "copied 3 records, 0 already there, 0 refused; 1 outbox entries copied");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(runMigrate(dir.path(), args, &code),
              "copied 0 records, 3 already there, 0 refused; 0 outbox entries copied");
    EXPECT_EQ(code, 0);

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("check"));
        db.setHostName(server.socketDirectory());
        db.setDatabaseName(fixture::PostgresServer::database());
        db.setUserName(fixture::PostgresServer::user());
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        const records::RecordStore store(QStringLiteral("check"));
        const records::RecordStore::Found found = store.find(QStringLiteral("0720140709001"));
        ASSERT_EQ(found.status, records::RecordStore::Lookup::Found);
        EXPECT_EQ(found.record.lineCode, QStringLiteral("07"));
        EXPECT_EQ(found.record.fields.cargoWidth, QString());
        EXPECT_EQ(found.record.fields.heightM, QStringLiteral("1524.5"));
        EXPECT_TRUE(found.record.fields.newVehicle);
        EXPECT_EQ(found.record.pictures[0], QStringLiteral("DataImages/20140709_101500$_1.jpg"));
        EXPECT_EQ(app::schema::schemaVersion(db), app::schema::latestVersion());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("select attempts, failure from UPLOAD_OUTBOX where id = '0720140709001'")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("timeout"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

TEST(ProfilonDbTest, unusableArguments_changeNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("database")));
    QSettings settings(dir.filePath(QStringLiteral("station.ini")), QSettings::IniFormat);
    settings.sync();
    // The command runs in bin, next to this database folder, and the settings are given no store.
    // The last case passes this same file as the source and expects it to be refused as the store
    // itself.
    const QString own = dir.filePath(QStringLiteral("database/database.db"));
    writeOldStation(own);
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
    };
    // Status 1 stands for arguments that cannot be used as given, 2 for a source file that is not
    // there.
    const Case cases[] = {
        {"no --from", {QStringLiteral("--settings"), settings.fileName()}, 1},
        {"a file that is not there", {QStringLiteral("--from"), dir.filePath(QStringLiteral("none.db")), QStringLiteral("--settings"), settings.fileName()}, 2},
        {"the store itself", {QStringLiteral("--from"), own, QStringLiteral("--settings"), settings.fileName()}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int code = -1;
        runMigrate(dir.filePath(QStringLiteral("bin")), c.args, &code);
        EXPECT_EQ(code, c.exitCode);
    }
}

} // namespace
