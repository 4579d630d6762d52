#pragma once

#include "app/LocalDatabase.h"

#include "CaseName.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <optional>

namespace fixture {

// Seed passwords of the test database: 1001 admin (管理员) takes kAdminPassword, 1004 test and
// 1005 testg (用户) take kUserPassword.
inline const QString kAdminPassword = QStringLiteral("adminSecret");
inline const QString kUserPassword = QStringLiteral("userSecret");

struct UserRow {
    QString name;
    QString password; // the stored digest
    QString permission;
};

// A new station database in a temporary directory on the default connection, as start-up
// opens it. Widgets of a test must be gone before TearDown removes the connection, so tests
// keep them as locals.
class LoginDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_EQ(app::openDatabase({kAdminPassword, kUserPassword},
                                    dir_.filePath(QStringLiteral("database.db"))),
                  app::DatabaseOpenResult::CreatedNew);
    }
    void TearDown() override {
        const QString name = QString::fromLatin1(QSqlDatabase::defaultConnection);
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }

    static int userCount() {
        QSqlQuery q;
        if (!q.exec(QStringLiteral("select count(*) from USERS")) || !q.next())
            return -1;
        return q.value(0).toInt();
    }
    static std::optional<UserRow> userRow(int id) {
        QSqlQuery q;
        q.prepare(QStringLiteral("select name, password, permission from USERS where id = ?"));
        q.addBindValue(id);
        if (!q.exec() || !q.next())
            return std::nullopt;
        return UserRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    }
    static bool exec(const QString& sql) { return QSqlQuery().exec(sql); }

    QString path(const QString& file) const { return dir_.filePath(file); }

private:
    QTemporaryDir dir_;
};

} // namespace fixture
