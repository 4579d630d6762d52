/*
 * Checks the typed readers and the writer that work on a QSettings store: defaults for absent
 * keys, values written and read back through a second QSettings object, and text that does not fit
 * the type asked for.
 */
#include "settings/StoredValues.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using settings::SettingId;

class StoredValuesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Has to stay declared after dir: its initializer needs the directory, and it is destroyed
    // first, so QSettings can still write pending changes while the directory exists.
    QSettings store{dir.filePath(QStringLiteral("store.conf")), QSettings::IniFormat};
};

TEST_F(StoredValuesTest, anAbsentKeyGivesItsDefault) {
    EXPECT_FALSE(settings::contains(store, SettingId::ServerPort));
    EXPECT_EQ(settings::number(store, SettingId::ServerPort), 7788);
    EXPECT_EQ(settings::text(store, SettingId::ImagePath), QStringLiteral("VMTemp"));
    EXPECT_TRUE(settings::flag(store, SettingId::ConnectNetmode));
    EXPECT_FALSE(settings::flag(store, SettingId::MeasureWeight));
    EXPECT_FALSE(settings::date(store, SettingId::CurrentDate).isValid());
    // A text without default is empty, a date without one none.
    EXPECT_EQ(settings::stored(store, SettingId::RemoteLoginUser), QVariant(QString()));
    EXPECT_FALSE(settings::stored(store, SettingId::CurrentDate).isValid());
    EXPECT_TRUE(store.allKeys().isEmpty()) << "reading writes nothing";
}

TEST_F(StoredValuesTest, whatIsStoredIsReadUnderTheKeysPath) {
    settings::write(store, SettingId::CheckAxisDistance, true);
    settings::write(store, SettingId::CurrentDate, QDate(2026, 12, 13));
    // Stored as text on purpose: number() has to turn "30" into 30 further down.
    settings::write(store, SettingId::ArchiveKeepDays, QStringLiteral("30"));
    // Writes the pending changes out to store.conf before the second object is made on that file.
    store.sync();
    const QSettings next(store.fileName(), QSettings::IniFormat);
    // The spelling existing stores hold.
    EXPECT_TRUE(next.value(QStringLiteral("V1.0/CheckAxisDisatnce")).toBool());
    EXPECT_TRUE(settings::flag(next, SettingId::CheckAxisDistance));
    EXPECT_EQ(settings::date(next, SettingId::CurrentDate), QDate(2026, 12, 13));
    EXPECT_EQ(settings::number(next, SettingId::ArchiveKeepDays), 30);
}

TEST_F(StoredValuesTest, wrongKindsReadAsZeroFalseOrTheTextAsItIs) {
    // setValue() plants the same unfitting text under four keys directly, without going through
    // settings::write().
    for (const SettingId id : {SettingId::ServerPort, SettingId::MeasureFender,
                               SettingId::CurrentDate, SettingId::Endpoint})
        store.setValue(settings::key(id), QStringLiteral("not a value"));
    // The key is present, so its default 7788 does not step in; text that is no number counts as
    // 0. Only text() hands the stored words back unchanged.
    EXPECT_EQ(settings::number(store, SettingId::ServerPort), 0);
    EXPECT_FALSE(settings::flag(store, SettingId::MeasureFender));
    EXPECT_FALSE(settings::date(store, SettingId::CurrentDate).isValid());
    EXPECT_EQ(settings::text(store, SettingId::Endpoint), QStringLiteral("not a value"));
}

} // namespace
