/*
 * Checks how SettingsStore loads and saves a station's department and line code when the station
 * has its own database file. Both live in row '2014' of the SETTING table, which column() reads
 * directly so that the store's own view can be compared with the data. Tests that need a database
 * call createDatabase() before store(), because the identity is read when the store loads. The
 * last tests take away the row, the table or the whole database and tell the resulting
 * IdentitySave values apart.
 */
#include "StoreFixture.h"

#include "app/StationSettings.h"
#include "ui/settings/StationIdentity.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using namespace ui::settings;

class StationIdentityTest : public fixture::StoreFixture {
protected:
    // Looked up by name at each call instead of kept as a member, since Qt warns when a connection
    // is removed while a handle still uses it.
    QSqlDatabase db() const { return QSqlDatabase::database(connection()); }

    QString column(const char* name) const {
        QSqlQuery q(db());
        // A column name cannot be a bound value, so it goes into the statement text; the id is
        // bound.
        q.prepare(
            QStringLiteral("select %1 from SETTING where id = ?").arg(QString::fromLatin1(name)));
        q.addBindValue(QStringLiteral("2014"));
        // A failed query and a missing row both give the marker, which cannot be confused with an
        // empty column.
        if (!q.exec() || !q.next())
            return QStringLiteral("<no row>");
        return q.value(0).toString();
    }

    // A fixed time makes the stored stamp predictable. The 42 seconds are there to be dropped: the
    // row gets "2026-12-13 09:05".
    const QDateTime kNow{QDate(2026, 12, 13), QTime(9, 5, 42)};
};

TEST_F(StationIdentityTest, load_readsTheSeedRowOfANewDatabase) {
    createDatabase();
    SettingsStore& s = store();
    EXPECT_EQ(s.identityAtStart().department, QStringLiteral("XX检测站"));
    EXPECT_EQ(s.identityAtStart().lineCode, QStringLiteral("01"));
    EXPECT_EQ(s.value(SettingId::Department), QVariant(QStringLiteral("XX检测站")));
    EXPECT_EQ(s.text(SettingId::LineCode), QStringLiteral("01"));
}

TEST_F(StationIdentityTest, save_updatesTheRowWithTheTimeStamp) {
    createDatabase();
    SettingsStore& s = store();
    int saved = 0;
    // Counts the signal, which must come once for a save that succeeds and not at all for one that
    // fails.
    QObject::connect(&s, &SettingsStore::stationIdentitySaved, [&] { ++saved; });

    const StationIdentity next{QStringLiteral("东城检测站"), QStringLiteral("AB")};
    EXPECT_EQ(s.saveStationIdentity(next, kNow), IdentitySave::Saved);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(column("dept"), next.department);
    EXPECT_EQ(column("linecode"), next.lineCode);
    EXPECT_EQ(column("updatetime"), QStringLiteral("2026-12-13 09:05"));

    // Reads the row a second time through the production function, so a mistake shared by the save
    // and the store's own copy would show.
    const std::optional<StationIdentity> row = readStationIdentity(connection());
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->department, next.department);
    EXPECT_EQ(row->lineCode, next.lineCode);
}

// The department is read anew at every save of a record; the line code prefixes serial numbers
// with the value this run started with.
TEST_F(StationIdentityTest, save_keepsTheStartLineCodeUntilTheNextStart) {
    createDatabase();
    SettingsStore& s = store();
    ASSERT_EQ(s.saveStationIdentity({QStringLiteral("新站"), QStringLiteral("CD")}, kNow),
              IdentitySave::Saved);
    // The row already holds "CD", but serial numbers of this run keep the prefix "01", so the key
    // is reported as waiting for a restart.
    EXPECT_EQ(s.identityAtStart().lineCode, QStringLiteral("01"));
    EXPECT_EQ(s.effective(SettingId::LineCode), QVariant(QStringLiteral("01")));
    EXPECT_TRUE(s.restartPending(SettingId::LineCode));
    // Unlike the line code, the new department is in force without a restart.
    EXPECT_EQ(s.effective(SettingId::Department), QVariant(QStringLiteral("新站")));

    SettingsStore& next = restart();
    EXPECT_EQ(next.identityAtStart().lineCode, QStringLiteral("CD"));
    EXPECT_FALSE(next.restartPending(SettingId::LineCode));
}

// A station on its own file is alone with its row: a line code in the settings store (left
// by a time on a site's server, or typed by hand) is neither read nor written.
TEST_F(StationIdentityTest, ownFile_keepsTheLineCodeInTheRowAndNotInTheSettingsStore) {
    createDatabase();
    const QString key = QStringLiteral("V1.0/LineCode");
    userStore().setValue(key, QStringLiteral("ZZ"));
    // Puts "ZZ" in place before the store loads; the checks below then show that the row's "01" is
    // taken instead.
    userStore().sync();
    SettingsStore& s = store();
    EXPECT_EQ(s.identityAtStart().lineCode, QStringLiteral("01"));
    EXPECT_EQ(s.text(SettingId::LineCode), QStringLiteral("01"));
    // No value here means that the station has no line code apart from the row's.
    EXPECT_FALSE(s.ownLineCode().has_value());

    ASSERT_EQ(s.saveStationIdentity({QStringLiteral("新站"), QStringLiteral("CD")}, kNow),
              IdentitySave::Saved);
    EXPECT_EQ(column("linecode"), QStringLiteral("CD"));
    // The save changed the row to "CD" and left the old entry alone, and the next start again
    // follows the row.
    EXPECT_EQ(userStore().value(key), QVariant(QStringLiteral("ZZ")));
    EXPECT_EQ(restart().identityAtStart().lineCode, QStringLiteral("CD"));
}

TEST_F(StationIdentityTest, save_storesQuotesAndStatementTextAsPlainValues) {
    createDatabase();
    // Pasted into the statement, the first quote would end the text and the rest would set the
    // line code to 'ZZ'. Stored as a plain value, the text comes back whole and the line code is
    // "EF".
    const QString hostile = QStringLiteral("x', linecode = 'ZZ'; drop table SETTING; --");
    ASSERT_EQ(store().saveStationIdentity({hostile, QStringLiteral("EF")}, kNow),
              IdentitySave::Saved);
    EXPECT_EQ(column("dept"), hostile);
    EXPECT_EQ(column("linecode"), QStringLiteral("EF"));
}

TEST_F(StationIdentityTest, missingRow_fillsNothingAndTheUpdateChangesNoRow) {
    createDatabase();
    // The table stays, so the update itself runs but finds no row to change. That is RowMissing,
    // not Failed.
    ASSERT_TRUE(QSqlQuery(db()).exec(QStringLiteral("delete from SETTING")));
    SettingsStore& s = store();
    EXPECT_TRUE(s.identityAtStart().department.isEmpty());
    EXPECT_TRUE(s.identityAtStart().lineCode.isEmpty());
    EXPECT_EQ(s.saveStationIdentity({QStringLiteral("a"), QStringLiteral("GH")}, kNow),
              IdentitySave::RowMissing);
    EXPECT_FALSE(readStationIdentity(connection()).has_value());
}

TEST_F(StationIdentityTest, missingTable_isAFailureThatIsOnlyReported) {
    createDatabase();
    // Without the table the statement itself is refused, which gives Failed. Loading must still
    // get through and reading must give no identity.
    ASSERT_TRUE(QSqlQuery(db()).exec(QStringLiteral("drop table SETTING")));
    SettingsStore& s = store();
    int saved = 0;
    QObject::connect(&s, &SettingsStore::stationIdentitySaved, [&] { ++saved; });
    EXPECT_FALSE(readStationIdentity(connection()).has_value());
    EXPECT_EQ(s.saveStationIdentity({QStringLiteral("a"), QStringLiteral("GH")}, kNow),
              IdentitySave::Failed);
    EXPECT_EQ(saved, 0);
}

TEST_F(StationIdentityTest, noDatabase_givesEmptyFieldsAndAFailedSave) {
    SettingsStore& s = store(); // no connection of this name was ever opened
    EXPECT_TRUE(s.text(SettingId::Department).isEmpty());
    // With no connection the save cannot tell whether a row exists, so the result is Failed as for
    // a refused statement.
    EXPECT_EQ(s.saveStationIdentity({QStringLiteral("a"), QStringLiteral("GH")}, kNow),
              IdentitySave::Failed);
}

} // namespace
