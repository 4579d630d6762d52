/*
 * Checks how openDatabase creates, reopens, upgrades or refuses the station's SQLite file. The
 * fixture gives a test its own directory tree; openDatabase then makes the default Qt connection,
 * which the queries below use implicitly, and reports the outcome as a DatabaseOpenResult. Because
 * that connection is shared by the whole process, it has to be dropped before a test opens the
 * file again and when a test ends. The last tests follow the seed passwords from the settings into
 * a new database.
 */
#include "app/LocalDatabase.h"
#include "app/PasswordDigest.h"
#include "app/SchemaMigrations.h"
#include "app/SeedPasswords.h"
#include "app/StationSettings.h"
#include "settings/Setting.h"

#include "TempSettings.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/DemonstrationRecords.h"
#include "tests/support/OldStationFile.h"

namespace {

using app::DatabaseOpenResult;

// The two texts differ, so a test notices when an account is seeded with the wrong one.
const app::schema::SeedPasswords kSeeds{QStringLiteral("adminSecret"),
                                        QStringLiteral("userSecret")};

// A station tree in a temporary directory: <root>/bin is the working directory's stand-in and
// <root>/database the sibling that holds the file. Every test closes the default connection it
// opened, so the next test starts with none.
class LocalDatabaseTest : public ::testing::Test {
protected:
    // The database directory has to exist beforehand: databaseDirectoryMissing below expects
    // NotCreatable for a path whose parent is absent. bin is left to the one test that needs it.
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("database")));
    }
    void TearDown() override { dropConnection(); }

    // Does nothing when no default connection exists. Passing false keeps database() from opening
    // a closed connection again just to close it. The temporary handle is gone at the end of its
    // statement, as removeDatabase needs; queries held by the caller should be gone too, or Qt
    // warns that the connection is still in use.
    static void dropConnection() {
        const QString name = QString::fromLatin1(QSqlDatabase::defaultConnection);
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }

    QString dbPath() const { return root_.filePath(QStringLiteral("database/database.db")); }

    // Returns the first column of the first row as an integer, so it serves for any single number
    // and not just count(*). A failed statement or an empty result gives -1, which cannot be
    // mistaken for a count of 0.
    static int count(const QString& sql) {
        QSqlQuery q;
        if (!q.exec(sql) || !q.next())
            return -1;
        return q.value(0).toInt();
    }

    // Removed with its contents when the fixture is destroyed, which is after TearDown has closed
    // the connection to the file in it.
    QTemporaryDir root_;
};

TEST_F(LocalDatabaseTest, firstStart_createsEveryTable) {
    ASSERT_EQ(app::openDatabase(kSeeds, dbPath()), DatabaseOpenResult::CreatedNew);
    const QStringList tables = QSqlDatabase::database().tables();
    // The station's five tables, the upload outbox, the record of the schema's versions, and
    // the plate and VIN trigrams (an FTS5 table, which keeps its index in five tables of its own).
    for (const char* t : {"USERS", "SETTING", "CaliParameter", "MEASURE", "MEASURE_QB",
                          "UPLOAD_OUTBOX", "SCHEMA_VERSION", "MEASURE_SEARCH", "MEASURE_SEARCH_data",
                          "MEASURE_SEARCH_idx", "MEASURE_SEARCH_content", "MEASURE_SEARCH_docsize",
                          "MEASURE_SEARCH_config"})
        EXPECT_TRUE(tables.contains(QString::fromLatin1(t))) << t;
    // The exact total also catches a table too many: 5 + 1 + 1 + 1 + 5 = 13.
    EXPECT_EQ(tables.size(), 13);
    EXPECT_EQ(app::schema::schemaVersion(QSqlDatabase::database()), app::schema::latestVersion());
    // The counts fix the record's width; a test below reads MEASURE by column number, up to 40, so
    // a column added or moved shows up here or there.
    EXPECT_EQ(QSqlDatabase::database().record(QStringLiteral("MEASURE")).count(), 41);
    EXPECT_EQ(QSqlDatabase::database().record(QStringLiteral("MEASURE_QB")).count(), 16);
    EXPECT_EQ(count(QStringLiteral("select count(*) from CaliParameter")), 0);
}

struct SeedUser {
    int id;
    const char* name;
    bool admin;
};

TEST_F(LocalDatabaseTest, firstStart_seedsThreeUsersWithSaltedDigestsOfTheGivenPasswords) {
    ASSERT_EQ(app::openDatabase(kSeeds, dbPath()), DatabaseOpenResult::CreatedNew);
    const SeedUser expected[] = {
        {1001, "admin", true}, {1004, "test", false}, {1005, "testg", false}};
    QSqlQuery q;
    ASSERT_TRUE(q.exec(QStringLiteral("select id, name, password, permission from USERS")));
    QStringList stored;
    for (const SeedUser& u : expected) {
        ASSERT_TRUE(q.next()) << u.name;
        EXPECT_EQ(q.value(0).toInt(), u.id);
        EXPECT_EQ(q.value(1).toString(), QString::fromLatin1(u.name));
        const QString password = q.value(2).toString();
        stored << password;
        EXPECT_TRUE(password.startsWith(QString::fromLatin1(app::kPasswordHashPrefix))) << u.name;
        // A salted digest differs from one creation to the next, so the stored text is checked
        // through passwordMatches instead of against a constant.
        EXPECT_TRUE(app::passwordMatches(password, u.admin ? kSeeds.admin : kSeeds.user)) << u.name;
        EXPECT_EQ(q.value(3).toString(), QString::fromUtf8(u.admin ? app::schema::kPermissionAdmin
                                                                   : app::schema::kPermissionUser));
    }
    EXPECT_FALSE(q.next());
    // The two user accounts share a password but not a salt.
    EXPECT_NE(stored.value(1), stored.value(2));
}

TEST_F(LocalDatabaseTest, firstStart_writesTheSettingRow) {
    ASSERT_EQ(app::openDatabase(kSeeds, dbPath()), DatabaseOpenResult::CreatedNew);
    QSqlQuery q;
    ASSERT_TRUE(q.prepare(QStringLiteral("select * from SETTING where id = ?")));
    q.addBindValue(QStringLiteral("2014"));
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("XX检测站"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("01"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("201407091010"));
    EXPECT_FALSE(q.next());
}

// What is compared row by row for the two demonstration records; the values they share are written
// as literals in the loop. The numbers passed to q.value() are column positions in MEASURE, so
// they depend on the order of the table's columns.
struct DemoRow {
    const char* id;
    const char* carstyle;
    double heightMan;
    double cargoBoxWidthMan; // column 25
    bool isNew;
    bool axis4Null;
    bool checkNoNull;
};

// A new station has measured nothing; its MEASURE table takes whole records column for column, as
// the older databases' demonstration rows show.
TEST_F(LocalDatabaseTest, firstStart_holdsNoMeasurementsAndTakesWholeRecords) {
    ASSERT_EQ(app::openDatabase(kSeeds, dbPath()), DatabaseOpenResult::CreatedNew);
    EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE_QB")), 0);
    fixture::insertDemonstrationRecords();
    const DemoRow rows[] = {{"WW201405220900", "轿车", 1516, 0, true, false, false},
                            {"WW201411020900", "H21 中型普通货车", 2518, 2100, false, true, true}};
    QSqlQuery q;
    ASSERT_TRUE(q.exec(QStringLiteral("select * from MEASURE order by id")));
    for (const DemoRow& r : rows) {
        ASSERT_TRUE(q.next()) << r.id;
        EXPECT_EQ(q.value(0).toString(), QString::fromLatin1(r.id));
        EXPECT_EQ(q.value(2).toString(), QString::fromUtf8(r.carstyle));
        EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 4500);
        EXPECT_EQ(q.value(12).toString(), QStringLiteral("否"));
        EXPECT_DOUBLE_EQ(q.value(15).toDouble(), r.heightMan);
        EXPECT_DOUBLE_EQ(q.value(25).toDouble(), r.cargoBoxWidthMan);
        EXPECT_EQ(q.value(28).toBool(), r.isNew);
        EXPECT_EQ(q.value(39).isNull(), r.axis4Null);
        EXPECT_EQ(q.value(40).isNull(), r.checkNoNull);
        EXPECT_TRUE(q.value(11).toString().endsWith(QStringLiteral("$F.rec;")));
    }
    EXPECT_FALSE(q.next());
}

TEST_F(LocalDatabaseTest, secondStart_keepsRowsAndAddsNoSeeds) {
    ASSERT_EQ(app::openDatabase(kSeeds, dbPath()), DatabaseOpenResult::CreatedNew);
    fixture::insertDemonstrationRecords();
    {
        // The block ends the query's life before dropConnection removes the connection it uses.
        QSqlQuery q;
        ASSERT_TRUE(q.prepare(QStringLiteral("delete from USERS where id = ?")));
        // With one seeded user gone, a second seeding would show as 3 users instead of 2.
        q.addBindValue(1005);
        ASSERT_TRUE(q.exec());
    }
    dropConnection();
    // Different seed passwords on the second start must not reach the existing file.
    const app::schema::SeedPasswords other{QStringLiteral("x"), QStringLiteral("y")};
    ASSERT_EQ(app::openDatabase(other, dbPath()), DatabaseOpenResult::OpenedExisting);
    EXPECT_EQ(count(QStringLiteral("select count(*) from USERS")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from SETTING")), 1);
    QSqlQuery q;
    ASSERT_TRUE(q.exec(QStringLiteral("select password from USERS where id = 1001")));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(app::passwordMatches(q.value(0).toString(), kSeeds.admin));
    EXPECT_FALSE(app::passwordMatches(q.value(0).toString(), other.admin));
}

// A station database as stations wrote it before the numbered migrations: today's script run
// directly, records saved, and the outbox as the upload created it, with an entry.
TEST_F(LocalDatabaseTest, stationFileFromBeforeMigrations_isUpgradedKeepingEveryRow) {
    // The 2 given here is the attempts value of the outbox entry and has to come back unchanged
    // after the upgrade.
    fixture::writeOldStationFile(dbPath(), kSeeds, QStringLiteral("WW201405220900"), 2,
                                 QStringLiteral("2014-07-12 09:00:00.000"));
    fixture::closeOldStationFile();

    // The first pass upgrades the file and the second opens one already upgraded; the same checks
    // in both show that nothing is applied or recorded twice.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_EQ(app::openDatabase(kSeeds, dbPath()), DatabaseOpenResult::OpenedExisting);
        EXPECT_EQ(app::schema::schemaVersion(QSqlDatabase::database()),
                  app::schema::latestVersion());
        QSqlQuery versions;
        ASSERT_TRUE(versions.exec(QStringLiteral("select version from SCHEMA_VERSION order by version")));
        // SCHEMA_VERSION must hold 1, 2 and so on up to the latest version, once each: a gap or a
        // duplicate breaks the comparison, and a surplus row fails the check after the loop.
        for (int v = 1; v <= app::schema::latestVersion(); ++v) {
            ASSERT_TRUE(versions.next());
            EXPECT_EQ(versions.value(0).toInt(), v);
        }
        EXPECT_FALSE(versions.next());
        EXPECT_EQ(count(QStringLiteral("select count(*) from USERS")), 3);
        EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE")), 2);
        EXPECT_EQ(count(QStringLiteral("select attempts from UPLOAD_OUTBOX where id = 'WW201405220900'")), 2);
        EXPECT_EQ(count(QStringLiteral(
                      "select count(*) from sqlite_master where type = 'index' and name = 'MEASURE_time'")),
                  1);
        dropConnection();
    }
}

TEST_F(LocalDatabaseTest, existingFileLackingTables_opensWithoutCreatingThem) {
    {
        // The file is prepared over a connection of its own name, so the default one does not
        // exist yet when openDatabase runs. db and q live in this block because removeDatabase
        // must come after their destruction.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prep"));
        db.setDatabaseName(dbPath());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("create table USERS (id int primary key)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    ASSERT_EQ(app::openDatabase(kSeeds, dbPath()), DatabaseOpenResult::OpenedExisting);
    EXPECT_EQ(QSqlDatabase::database().tables(), QStringList{QStringLiteral("USERS")});
}

TEST_F(LocalDatabaseTest, opened_isTheDefaultConnection) {
    ASSERT_TRUE(app::isUsable(app::openDatabase(kSeeds, dbPath())));
    EXPECT_TRUE(QSqlDatabase::database().isOpen());
    EXPECT_EQ(QSqlDatabase::database().databaseName(), dbPath());
}

struct BrokenFile {
    const char* name;
    QByteArray content;
};
// Names the case in a failure message instead of dumping the struct's bytes.
void PrintTo(const BrokenFile& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface is added beside the fixture because LocalDatabaseTest derives from plain
// ::testing::Test; TestWithParam would bring in a second Test base.
class CorruptDatabaseTest : public LocalDatabaseTest,
                            public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(CorruptDatabaseTest, existingButNotADatabase_failsWithTheExistingFileMessage) {
    QFile f(dbPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(GetParam().content);
    f.close();
    const DatabaseOpenResult r = app::openDatabase(kSeeds, dbPath());
    EXPECT_EQ(r, DatabaseOpenResult::ExistingNotOpenable);
    EXPECT_FALSE(app::isUsable(r));
    EXPECT_EQ(app::failureMessage(r).title, QStringLiteral("Cannot open database"));
    // The false argument keeps database() from trying to open the connection itself, which would
    // disturb the state being checked.
    EXPECT_FALSE(QSqlDatabase::database(QString::fromLatin1(QSqlDatabase::defaultConnection), false)
                     .isOpen());
    // The file is left as it was for the administrator to recover: never replaced by a new,
    // empty database.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), GetParam().content);
}

// The text case is 28 * 200 = 5600 bytes with no SQLite header. The other starts with the real
// 16-byte header string, its NUL included through the explicit length, and fills up to 4096 bytes
// with 0x7f, so a check of the header string alone would take it for a database.
INSTANTIATE_TEST_SUITE_P(
    Files, CorruptDatabaseTest,
    ::testing::Values(BrokenFile{"text", QByteArray("this is not a database file\n").repeated(200)},
                      BrokenFile{"headerThenGarbage",
                                 QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x7f')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalDatabaseTest, pathIsADirectory_failsWithTheExistingFileMessage) {
    // mkpath makes a directory under the very name of the database file, so the path exists yet
    // cannot be opened as a file.
    ASSERT_TRUE(QDir().mkpath(dbPath()));
    EXPECT_EQ(app::openDatabase(kSeeds, dbPath()), DatabaseOpenResult::ExistingNotOpenable);
}

TEST_F(LocalDatabaseTest, databaseDirectoryMissing_failsWithTheCreationMessage) {
    const QString path = root_.filePath(QStringLiteral("nowhere/database.db"));
    const DatabaseOpenResult r = app::openDatabase(kSeeds, path);
    EXPECT_EQ(r, DatabaseOpenResult::NotCreatable);
    EXPECT_EQ(app::failureMessage(r).title, QStringLiteral("无法打开数据库"));
    EXPECT_TRUE(app::failureMessage(r).text.startsWith(QStringLiteral("无法与数据库建立联系")));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(LocalDatabaseTest, databaseDirectoryIsAFile_failsWithTheCreationMessage) {
    // A plain file stands where the path needs a directory, so the parent exists but nothing can
    // be created in it.
    QFile blocker(root_.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(app::openDatabase(kSeeds, root_.filePath(QStringLiteral("blocked/database.db"))),
              DatabaseOpenResult::NotCreatable);
}

TEST_F(LocalDatabaseTest, defaultPath_isRelativeToTheWorkingDirectory) {
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("bin")));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root_.filePath(QStringLiteral("bin"))));
    const DatabaseOpenResult r = app::openDatabase(kSeeds);
    // The working directory belongs to the whole process, so it is restored right after the call
    // and before the checks. From bin, the default path has to lead to the sibling database
    // directory, which holds the file dbPath() names.
    QDir::setCurrent(before);
    EXPECT_EQ(r, DatabaseOpenResult::CreatedNew);
    EXPECT_TRUE(QFile::exists(dbPath()));
}

TEST(SeedPasswordSettings, keysPresent_passwordsComeFromTheSettings) {
    fixture::TempSettings store;
    store.get().setValue(QStringLiteral("V1.0/SeedPasswordAdmin"), QStringLiteral("s1"));
    store.get().setValue(QStringLiteral("V1.0/SeedPasswordUser"), QStringLiteral("s2"));
    const app::schema::SeedPasswords p = app::seedPasswordsFromSettings(store.get());
    EXPECT_EQ(p.admin, QStringLiteral("s1"));
    EXPECT_EQ(p.user, QStringLiteral("s2"));
}

TEST(SeedPasswordSettings, keysAbsent_defaultsOfTheSettingsApply) {
    fixture::TempSettings store;
    const app::schema::SeedPasswords p = app::seedPasswordsFromSettings(store.get());
    // The expected values come from the settings' own declarations, so a changed default needs no
    // change here.
    EXPECT_EQ(p.admin, QString::fromLatin1(settings::declaredText(settings::SettingId::SeedPasswordAdmin)));
    EXPECT_EQ(p.user, QString::fromLatin1(settings::declaredText(settings::SettingId::SeedPasswordUser)));
}

TEST_F(LocalDatabaseTest, seedPasswordsFromSettings_reachTheNewDatabase) {
    fixture::TempSettings store;
    // Setting the admin key is enough, since the check reads account 1001, which is seeded with
    // the admin password.
    store.get().setValue(QStringLiteral("V1.0/SeedPasswordAdmin"), QStringLiteral("fromSettings"));
    ASSERT_EQ(app::openDatabase(app::seedPasswordsFromSettings(store.get()), dbPath()),
              DatabaseOpenResult::CreatedNew);
    QSqlQuery q;
    ASSERT_TRUE(q.exec(QStringLiteral("select password from USERS where id = 1001")));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(app::passwordMatches(q.value(0).toString(), QStringLiteral("fromSettings")));
}

} // namespace
