#pragma once

#include "app/LocalDatabase.h"
#include "ui/settings/SettingsStore.h"

#include <QSettings>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Same type and same value: QVariant's own == calls true and "1" equal.
inline bool identical(const QVariant& a, const QVariant& b) {
    return a.metaType() == b.metaType() && a == b;
}

// Readable failure messages for QVariant comparisons.
inline void PrintTo(const QVariant& v, std::ostream* os) {
    *os << v.metaType().name() << "(" << v.toString().toStdString() << ")";
}

namespace fixture {

// A station's three stores in one temporary directory: the per-user store as a file of its
// own, the ini file, and a database made by the station's own creation script under a
// connection of this fixture's (so no test touches the default connection or the user's
// real store).
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        user_ = std::make_unique<QSettings>(userPath(), QSettings::IniFormat);
    }
    void TearDown() override {
        store_.reset();
        if (QSqlDatabase::contains(connection())) {
            QSqlDatabase::database(connection(), false).close();
            QSqlDatabase::removeDatabase(connection());
        }
    }

    QString userPath() const { return dir_.filePath(QStringLiteral("user.conf")); }
    QString iniPath() const { return dir_.filePath(QStringLiteral("RAZ4odevIzaruv.ini")); }
    QString dbPath() const { return dir_.filePath(QStringLiteral("database.db")); }
    static QString connection() { return QStringLiteral("settings-test"); }

    void createDatabase() {
        const app::schema::SeedPasswords seeds{QStringLiteral("a"), QStringLiteral("b")};
        ASSERT_EQ(app::openDatabase(seeds, dbPath(), connection()),
                  app::DatabaseOpenResult::CreatedNew);
    }

    ui::settings::SettingsStore& store() {
        if (!store_) {
            store_ = std::make_unique<ui::settings::SettingsStore>(*user_, iniPath(), connection());
            store_->load();
        }
        return *store_;
    }

    // The next start: new handles on the same files.
    ui::settings::SettingsStore& restart() {
        store_.reset();
        user_->sync();
        user_ = std::make_unique<QSettings>(userPath(), QSettings::IniFormat);
        return store();
    }

    QSettings& userStore() { return *user_; }

    QTemporaryDir dir_;
    std::unique_ptr<QSettings> user_;
    std::unique_ptr<ui::settings::SettingsStore> store_;
};

} // namespace fixture
