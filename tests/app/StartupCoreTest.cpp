/*
 * Checks a program start through runStartupCore: the day's counter and the program path reach the
 * settings when the database could be opened, and stay unwritten when it could not. The tests pass
 * the day, the database path and the program directory in StartupOptions and use a temporary
 * store, so neither the clock nor a real installation matters. The opened database is the
 * process-wide default connection, which TearDown drops.
 */
#include "app/StartupCore.h"
#include "app/StationSettings.h"

#include "TempSettings.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The keys as the station's store holds them.
const QString kCurrentDate = QStringLiteral("V1.0/CurrentDate");
const QString kSerialNumber = QStringLiteral("V1.0/SerialNumber");
const QString kCurrentPath = QStringLiteral("V1.0/CurrentPath");

class StartupCoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root_.isValid()); }
    // The connection is closed and removed while root_ still exists, since members are destroyed
    // after TearDown. The contains() test makes a second call do nothing, which databaseUnusable
    // relies on.
    void TearDown() override {
        const QString name = QString::fromLatin1(QSqlDatabase::defaultConnection);
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
    // dbRelative is resolved inside the temporary root; a test decides through it whether the
    // parent directory exists. Nothing is created here, bin included.
    app::StartupOptions options(const QString& dbRelative) const {
        app::StartupOptions o;
        o.databasePath = root_.filePath(dbRelative);
        o.today = QDate(2026, 12, 13);
        o.programDir = root_.filePath(QStringLiteral("bin"));
        return o;
    }
    QTemporaryDir root_;
    fixture::TempSettings store_;
};

TEST_F(StartupCoreTest, firstStart_opensDatabaseThenWritesCounterAndPath) {
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("database")));
    store_.get().setValue(kSerialNumber, 9); // no stored day: a new day begins anyway
    const app::StartupCoreResult r =
        app::runStartupCore(store_.get(), options(QStringLiteral("database/database.db")));
    EXPECT_TRUE(r.proceed());
    EXPECT_EQ(r.database, app::DatabaseOpenResult::CreatedNew);
    EXPECT_EQ(r.dailySerialCounter, 1);
    EXPECT_EQ(store_.get().value(kCurrentDate).toDate(), QDate(2026, 12, 13));
    EXPECT_EQ(store_.get().value(kSerialNumber).toInt(), 1);
    EXPECT_EQ(store_.get().value(kCurrentPath).toString(), root_.filePath(QStringLiteral("bin")));
}

// A database that cannot be created, or a file in its place that is no database: the start
// stops (the program shows the message box and exits) before the day's counter or the program
// path is written, and the file stays as it was.
TEST_F(StartupCoreTest, databaseUnusable_stopsBeforeTouchingTheSettings) {
    // The first case leaves its parent directory absent. The second has a valid 16-byte SQLite
    // header string and garbage up to 4096 bytes.
    const struct {
        const char* name;
        const char* path;
        QByteArray content; // written there first unless empty
        app::DatabaseOpenResult expected;
    } cases[] = {
        {"not creatable", "missing/database.db", {}, app::DatabaseOpenResult::NotCreatable},
        {"corrupt file", "database/database.db",
         QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x7f'),
         app::DatabaseOpenResult::ExistingNotOpenable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = root_.filePath(QString::fromLatin1(c.path));
        if (!c.content.isEmpty()) {
            ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("database")));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // f is closed by its destructor at the end of this block, so the bytes are written out
            // before runStartupCore opens the file.
            f.write(c.content);
        }
        const app::StartupCoreResult r =
            app::runStartupCore(store_.get(), options(QString::fromLatin1(c.path)));
        EXPECT_FALSE(r.proceed());
        EXPECT_EQ(r.database, c.expected);
        // Asking contains() tells an untouched key from one written with a default value.
        EXPECT_FALSE(store_.get().contains(kCurrentDate));
        EXPECT_FALSE(store_.get().contains(kSerialNumber));
        EXPECT_FALSE(store_.get().contains(kCurrentPath));
        QFile f(path);
        if (c.content.isEmpty()) {
            EXPECT_FALSE(f.exists());
        } else {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.content);
        }
        // Called by hand so that the next case starts without a default connection; GoogleTest
        // calls it once more after the test.
        TearDown();
    }
}

TEST_F(StartupCoreTest, sameDaySecondStart_continuesTheStoredCounter) {
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("database")));
    store_.get().setValue(kCurrentDate, QDate(2026, 12, 13));
    // A number other than 1 tells continuing apart from a restart.
    store_.get().setValue(kSerialNumber, 4);
    const app::StartupCoreResult r =
        app::runStartupCore(store_.get(), options(QStringLiteral("database/database.db")));
    EXPECT_EQ(r.dailySerialCounter, 4);
}

} // namespace
