// Two lanes of one site on one PostgreSQL server: each station keeps the line code of its own
// settings store, while the department stays the site's shared SETTING row.

#include "app/StationSettings.h"
#include "records/RecordSaver.h"
#include "records/RecordStore.h"
#include "ui/settings/SettingsStore.h"
#include "ui/workflow/SerialNumber.h"

#include "../../records/SampleFields.h"
#include "../../records/ServerStore.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using ui::settings::IdentitySave;
using ui::settings::SettingId;
using ui::settings::SettingsStore;

const QDateTime kNow(QDate(2026, 12, 14), QTime(8, 30, 5));

// One station: its own settings file and local-queue directory, its own connection to the
// site's database, and its settings model as the window builds it.
struct Lane {
    QString connection;
    QString directory;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<SettingsStore> store;

    // The next start of the station: its settings read anew.
    SettingsStore& start() {
        store.reset();
        settings->sync();
        settings = std::make_unique<QSettings>(directory + QStringLiteral("/station.conf"),
                                               QSettings::IniFormat);
        store = std::make_unique<SettingsStore>(
            *settings, directory + QStringLiteral("/RAZ4odevIzaruv.ini"), connection);
        store->load();
        return *store;
    }
    QString storedLineCode() const {
        return settings->value(QStringLiteral("V1.0/LineCode")).toString();
    }
};

class LaneLineCodeServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::SharedServer& shared = fixture::SharedServer::instance();
        PROFILON_REQUIRE_SERVER(shared);
        ASSERT_TRUE(dir_.isValid());
        const QString database = shared.createDatabase();
        for (int i = 0; i < int(lanes_.size()); ++i) {
            Lane& lane = lanes_[i];
            lane.connection = QStringLiteral("lane-%1").arg(i + 1);
            lane.directory = dir_.filePath(lane.connection);
            ASSERT_TRUE(QDir().mkpath(lane.directory));
            QSettings settings(lane.directory + QStringLiteral("/station.conf"),
                               QSettings::IniFormat);
            shared.server().writeSettings(settings);
            settings.setValue(QStringLiteral("Database/Name"), database);
            settings.sync();
            const app::DatabaseOpenResult opened = app::openRecordDatabase(
                {QStringLiteral("a"), QStringLiteral("u")}, settings,
                lane.directory + QStringLiteral("/database.db"), lane.connection);
            ASSERT_TRUE(opened == app::DatabaseOpenResult::CreatedNew ||
                        opened == app::DatabaseOpenResult::OpenedExisting)
                << int(opened);
            opened_.push_back(lane.connection);
            lane.settings = std::make_unique<QSettings>(
                lane.directory + QStringLiteral("/station.conf"), QSettings::IniFormat);
        }
    }
    void TearDown() override {
        for (Lane& lane : lanes_)
            lane.store.reset();
        for (const QString& connection : opened_) {
            records::RecordStore(connection).attachLocalQueue(nullptr);
            QSqlDatabase::database(connection, false).close();
            QSqlDatabase::removeDatabase(connection);
        }
    }

    // A column of the shared SETTING row '2014'.
    QString row(const char* column) const {
        QSqlQuery q(QSqlDatabase::database(lanes_[0].connection));
        q.prepare(
            QStringLiteral("select %1 from SETTING where id = ?").arg(QString::fromLatin1(column)));
        q.addBindValue(QStringLiteral("2014"));
        if (!q.exec() || !q.next())
            return QStringLiteral("<no row>");
        return q.value(0).toString();
    }
    QString measuredLineCode(const QString& serial) const {
        QSqlQuery q(QSqlDatabase::database(lanes_[0].connection));
        q.prepare(QStringLiteral("select linecode from MEASURE where id = ?"));
        q.addBindValue(serial);
        if (!q.exec() || !q.next())
            return QStringLiteral("<no record>");
        return q.value(0).toString();
    }

    // Lane's first record of the day, saved as the window saves it.
    records::SaveResult saveFirstOfTheDay(Lane& lane) const {
        records::SaveRequest r;
        r.fields = fixture::sampleFields(ui::workflow::localSerialNumber(
            lane.store->identityAtStart().lineCode, kNow.date(), 1));
        r.now = kNow;
        r.worker = QStringLiteral("admin");
        r.imageDir = lane.directory + QStringLiteral("/VMTemp");
        r.archiveDir = lane.directory + QStringLiteral("/DataImages");
        r.lineCode = lane.store->ownLineCode();
        return records::saveRecord(records::RecordStore(lane.connection), r);
    }

    std::array<Lane, 2> lanes_;

private:
    QTemporaryDir dir_;
    QStringList opened_;
};

// An existing site: the row holds the code every lane used so far ("01" in a new database).
// Each station takes it once, then the second lane is given a code of its own on its
// settings page; neither the row's code nor the other lane's changes, and their first
// serial numbers of the day no longer collide.
TEST_F(LaneLineCodeServerTest, twoLanes_keepTheirOwnLineCodesAndSaveDistinctSerialNumbers) {
    Lane& first = lanes_[0];
    Lane& second = lanes_[1];
    EXPECT_EQ(first.start().identityAtStart().lineCode, QStringLiteral("01"));
    EXPECT_EQ(first.storedLineCode(), QStringLiteral("01")); // taken into its own store
    EXPECT_EQ(second.start().identityAtStart().lineCode, QStringLiteral("01"));

    ASSERT_EQ(second.store->saveStationIdentity(
                  {QStringLiteral("东城检测站"), QStringLiteral("02")}, kNow),
              IdentitySave::Saved);
    EXPECT_EQ(second.storedLineCode(), QStringLiteral("02"));
    EXPECT_EQ(second.store->text(SettingId::LineCode), QStringLiteral("02"));
    EXPECT_TRUE(second.store->restartPending(SettingId::LineCode));
    EXPECT_EQ(row("linecode"), QStringLiteral("01"));
    EXPECT_EQ(row("dept"), QStringLiteral("东城检测站"));
    EXPECT_EQ(row("updatetime"), QStringLiteral("2026-12-14 08:30"));

    SettingsStore& firstNext = first.start();
    SettingsStore& secondNext = second.start();
    EXPECT_EQ(firstNext.identityAtStart().lineCode, QStringLiteral("01"));
    EXPECT_EQ(firstNext.text(SettingId::LineCode), QStringLiteral("01"));
    EXPECT_EQ(secondNext.identityAtStart().lineCode, QStringLiteral("02"));
    // The department is the site's: one lane's change is every lane's.
    EXPECT_EQ(firstNext.identityAtStart().department, QStringLiteral("东城检测站"));
    EXPECT_EQ(firstNext.text(SettingId::Department), QStringLiteral("东城检测站"));

    const records::SaveResult a = saveFirstOfTheDay(first);
    const records::SaveResult b = saveFirstOfTheDay(second);
    ASSERT_EQ(a.status, records::SaveStatus::Saved) << a.error.toStdString();
    ASSERT_EQ(b.status, records::SaveStatus::Saved) << b.error.toStdString();
    EXPECT_FALSE(b.replaced);
    EXPECT_EQ(measuredLineCode(QStringLiteral("01202612140001")), QStringLiteral("01"));
    EXPECT_EQ(measuredLineCode(QStringLiteral("02202612140001")), QStringLiteral("02"));
}

// A code the station has is never replaced by the shared row's, and a station of an old
// version that still writes the row's code changes no other lane; a row without a code
// seeds nothing, so the station takes one as soon as the row has it.
TEST_F(LaneLineCodeServerTest, ownCode_winsOverTheRowAndAnEmptyRowSeedsNothing) {
    Lane& lane = lanes_[0];
    lane.settings->setValue(QStringLiteral("V1.0/LineCode"), QStringLiteral("07"));
    lane.settings->sync();
    ASSERT_TRUE(QSqlQuery(QSqlDatabase::database(lane.connection))
                    .exec(QStringLiteral("update SETTING set linecode = 'ZZ'")));
    EXPECT_EQ(lane.start().identityAtStart().lineCode, QStringLiteral("07"));
    EXPECT_EQ(lane.store->ownLineCode(), std::optional<QString>(QStringLiteral("07")));

    Lane& other = lanes_[1];
    ASSERT_TRUE(QSqlQuery(QSqlDatabase::database(other.connection))
                    .exec(QStringLiteral("update SETTING set linecode = ''")));
    EXPECT_TRUE(other.start().identityAtStart().lineCode.isEmpty());
    EXPECT_FALSE(other.settings->contains(QStringLiteral("V1.0/LineCode")));
    ASSERT_TRUE(QSqlQuery(QSqlDatabase::database(other.connection))
                    .exec(QStringLiteral("update SETTING set linecode = 'AB'")));
    EXPECT_EQ(other.start().identityAtStart().lineCode, QStringLiteral("AB"));
    EXPECT_EQ(other.storedLineCode(), QStringLiteral("AB"));
}

// A save the server refuses stores neither half: the station keeps the code it had.
TEST_F(LaneLineCodeServerTest, refusedSave_keepsTheStationsCode) {
    Lane& lane = lanes_[0];
    ASSERT_EQ(lane.start().identityAtStart().lineCode, QStringLiteral("01"));
    ASSERT_TRUE(QSqlQuery(QSqlDatabase::database(lane.connection))
                    .exec(QStringLiteral("drop table SETTING")));
    EXPECT_EQ(lane.store->saveStationIdentity({QStringLiteral("新站"), QStringLiteral("05")}, kNow),
              IdentitySave::Failed);
    EXPECT_EQ(lane.storedLineCode(), QStringLiteral("01"));
    EXPECT_EQ(lane.start().identityAtStart().lineCode, QStringLiteral("01"));
}

} // namespace
