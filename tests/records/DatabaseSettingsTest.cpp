/*
 * Runs small tables of cases through the settings reader, the password file reader and the
 * connection opener, with temporary files in place of a station's own. Settings go through a real
 * INI file, so values arrive as text and the port has to be parsed. A password file is judged by
 * its permission bits before its content counts. The last test joins the two: settings that point
 * at a refused password file must leave the connection closed with an error that tells why.
 */
#include "records/DatabaseSettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using records::SqlEngine;

// The values are written to the INI file as they stand. The engine is checked for unusable
// settings too: an unknown driver has to report SQLite and still not be usable.
struct SettingsCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> values;
    SqlEngine engine;
    bool usable;
};

TEST(DatabaseSettingsTest, settings_chooseTheEngineOrSayWhatIsWrong) {
    // The third entry is used again by index after the loop, so a new case belongs below it, or
    // the index must move along.
    const SettingsCase cases[] = {
        {"nothing set: the station's own file", {}, SqlEngine::SQLite, true},
        {"QSQLITE named", {{"Database/Driver", "QSQLITE"}}, SqlEngine::SQLite, true},
        {"a server fully named",
         {{"Database/Driver", "QPSQL"},
          {"Database/Host", "127.0.0.1"},
          {"Database/Port", "5433"},
          {"Database/Name", "profilon"},
          {"Database/User", "lane1"}},
         SqlEngine::PostgreSQL,
         true},
        {"a server without a user",
         {{"Database/Driver", "QPSQL"}, {"Database/Host", "127.0.0.1"}, {"Database/Name", "p"}},
         SqlEngine::PostgreSQL,
         false},
        {"a port that is no number",
         {{"Database/Driver", "QPSQL"},
          {"Database/Host", "127.0.0.1"},
          {"Database/Port", "54x"},
          {"Database/Name", "p"},
          {"Database/User", "u"}},
         SqlEngine::PostgreSQL,
         false},
        {"a port out of range",
         {{"Database/Driver", "QPSQL"},
          {"Database/Host", "h"},
          {"Database/Port", "70000"},
          {"Database/Name", "p"},
          {"Database/User", "u"}},
         SqlEngine::PostgreSQL,
         false},
        {"an unknown driver", {{"Database/Driver", "QMYSQL"}}, SqlEngine::SQLite, false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a file of its own (s1.ini, s2.ini and so on). With one shared file, the
        // keys of an earlier case would still be set in the next, and "a server without a user"
        // would inherit lane1.
        QSettings s(dir.filePath(QStringLiteral("s%1.ini").arg(++n)), QSettings::IniFormat);
        for (const auto& [key, value] : c.values)
            s.setValue(QString::fromLatin1(key), QString::fromLatin1(value));
        const records::DatabaseSettings d = records::readDatabaseSettings(s);
        EXPECT_EQ(d.engine, c.engine);
        EXPECT_EQ(d.usable(), c.usable) << d.error.toStdString();
    }
    // The fully named server is read once more, now field by field, since the loop looks at engine
    // and usability alone. The port was stored as the text 5433 and must come back as a number.
    QSettings s(dir.filePath(QStringLiteral("full.ini")), QSettings::IniFormat);
    for (const auto& [key, value] : cases[2].values)
        s.setValue(QString::fromLatin1(key), QString::fromLatin1(value));
    s.setValue(QStringLiteral("Database/PasswordFile"), QStringLiteral("/etc/profilon/db.pass"));
    const records::DatabaseSettings d = records::readDatabaseSettings(s);
    EXPECT_EQ(d.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(d.port, 5433);
    EXPECT_EQ(d.name, QStringLiteral("profilon"));
    EXPECT_EQ(d.user, QStringLiteral("lane1"));
    EXPECT_EQ(d.passwordFile, QStringLiteral("/etc/profilon/db.pass"));
}

// The permissions are those set on the file before it is read; accepted tells whether a password
// must come back.
struct PermissionCase {
    const char* name;
    QFileDevice::Permissions permissions;
    bool accepted;
};

TEST(DatabaseSettingsTest, passwordFile_isReadOnlyWhenNobodyButItsOwnerMayTouchIt) {
    using P = QFileDevice;
    const PermissionCase cases[] = {
        {"0600", P::ReadOwner | P::WriteOwner, true},
        {"0400", P::ReadOwner, true},
        {"0640 group may read", P::ReadOwner | P::WriteOwner | P::ReadGroup, false},
        {"0604 others may read", P::ReadOwner | P::WriteOwner | P::ReadOther, false},
        {"0620 group may write", P::ReadOwner | P::WriteOwner | P::WriteGroup, false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("db.pass"));
    {
        // The inner scope closes the file, which flushes the text to disk before the first read.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Just the first line is the password: its inner spaces stay, while the line break and the
        // second line are dropped.
        f.write("s3cret with spaces\nsecond line\n");
    }
    for (const PermissionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The one file is reused and only its mode changes, so a different result can come from
        // nothing but the permissions.
        ASSERT_TRUE(QFile::setPermissions(path, c.permissions));
        const records::PasswordRead read = records::readPasswordFile(path);
        EXPECT_EQ(read.password.has_value(), c.accepted) << read.error.toStdString();
        if (c.accepted) {
            EXPECT_EQ(*read.password, QStringLiteral("s3cret with spaces"));
        } else {
            EXPECT_FALSE(read.error.contains(QStringLiteral("s3cret"))); // never shown
        }
    }
    // A file that does not exist gives no password either, the same empty optional as a refused
    // one.
    EXPECT_FALSE(records::readPasswordFile(dir.filePath(QStringLiteral("absent"))).password);
}

TEST(DatabaseSettingsTest, refusedPasswordFile_keepsTheServerClosedAndSaysSo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("db.pass"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pw\n");
    }
    // Mode 0404: the owner can read it, but so can others, and that alone is enough for a refusal.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadOther));
    records::DatabaseSettings d;
    d.engine = SqlEngine::PostgreSQL;
    d.host = QStringLiteral("127.0.0.1");
    d.name = QStringLiteral("p");
    d.user = QStringLiteral("u");
    d.passwordFile = path;
    const records::ConnectionOutcome out =
        records::openRecordConnection(d, QString(), QStringLiteral("refused-test"));
    EXPECT_FALSE(out.open);
    EXPECT_TRUE(out.refused);
    // The message has to name the file, so that whoever reads it knows which permissions to
    // change.
    EXPECT_TRUE(out.error.contains(path)) << out.error.toStdString();
    // Qt keeps connections by name for the whole process, so the name is given back for later
    // tests.
    QSqlDatabase::removeDatabase(QStringLiteral("refused-test"));
}

} // namespace
