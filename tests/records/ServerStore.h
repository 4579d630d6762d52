/*
 * Gives each store test a fresh database on the engine named by its parameter and hides the
 * difference between a file and a server. SetUp writes the settings, creates a database on the
 * shared server if the parameter asks for one, and opens the connection by name; the store and the
 * count helper then work through that name until TearDown closes it. The server starts at the
 * first PostgreSQL test and is shared by the whole program.
 */
#pragma once

// The record store over either engine, opened as the station opens it (app::openRecordDatabase
// with the "Database/..." settings): SQLite in a temporary directory, or a database of its own
// on a PostgreSQL server the test suite starts.

#include "app/LocalDatabase.h"
#include "records/RecordStore.h"

#include "../support/PostgresServer.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace fixture {

using records::SqlEngine;

// Also used as a test name suffix, which googletest limits to letters, digits and underscores.
inline const char* engineName(SqlEngine e) {
    return e == SqlEngine::PostgreSQL ? "PostgreSQL" : "SQLite";
}

// One server for a whole test program; each test gets a database of its own on it.
class SharedServer {
public:
    static SharedServer& instance() {
        static SharedServer s;
        return s;
    }
    const QString& failure() const { return failure_; }
    bool missing() const { return missing_; }
    PostgresServer& server() { return server_; }

    // A new, empty database; its name.
    QString createDatabase() {
        const QString name = QStringLiteral("t%1").arg(++databases_);
        const QString admin = QStringLiteral("profilon-admin");
        {
            // The handle and the query live in this inner block because Qt wants them destroyed
            // before removeDatabase is called on their connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), admin);
            db.setHostName(server_.socketDirectory());
            db.setDatabaseName(PostgresServer::database());
            db.setUserName(PostgresServer::user());
            EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
            QSqlQuery q(db);
            // A database name cannot be a bound value, so it is joined in; it is t plus a counter,
            // such as t1.
            EXPECT_TRUE(q.exec(QStringLiteral("create database ") + name))
                << q.lastError().text().toStdString();
            db.close();
        }
        QSqlDatabase::removeDatabase(admin);
        return name;
    }

private:
    SharedServer() {
        failure_ = server_.start();
        missing_ = failure_.contains(QStringLiteral("not installed"));
    }
    PostgresServer server_;
    QString failure_;
    bool missing_ = false;
    int databases_ = 0;
};

// Skips the test when the server's programs are missing; fails it when the server does not
// start for another reason.
#define PROFILON_REQUIRE_SERVER(shared)                                                            \
    do {                                                                                           \
        if ((shared).missing())                                                                    \
            GTEST_SKIP() << (shared).failure().toStdString();                                      \
        ASSERT_TRUE((shared).failure().isEmpty()) << (shared).failure().toStdString();             \
    } while (false)

class EngineStoreTest : public ::testing::TestWithParam<SqlEngine> {
protected:
    static constexpr const char* kConnection = "station-records";

    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("database")));
        settings_ = std::make_unique<QSettings>(dir_.filePath(QStringLiteral("station.ini")),
                                                QSettings::IniFormat);
        if (GetParam() == SqlEngine::PostgreSQL) {
            SharedServer& shared = SharedServer::instance();
            // The macro returns from SetUp when it skips or fails, so nothing below it touches a
            // server that is not running.
            PROFILON_REQUIRE_SERVER(shared);
            shared.server().writeSettings(*settings_);
            settings_->setValue(QStringLiteral("Database/Name"), shared.createDatabase());
            settings_->sync();
        }
        const app::DatabaseOpenResult opened = open();
        ASSERT_TRUE(opened == app::DatabaseOpenResult::CreatedNew ||
                    opened == app::DatabaseOpenResult::OpenedExisting)
            << int(opened);
    }
    // Also called in the middle of a test to imitate a station shutting down, and again by
    // googletest at the end. The false keeps a closed connection from being reopened here, and the
    // temporary handle is gone when its statement ends, so the name can then be removed.
    void TearDown() override {
        store.attachLocalQueue(nullptr);
        QSqlDatabase::database(QString::fromLatin1(kConnection), false).close();
        QSqlDatabase::removeDatabase(QString::fromLatin1(kConnection));
    }

    app::DatabaseOpenResult open() {
        return app::openRecordDatabase({QStringLiteral("a"), QStringLiteral("u")}, *settings_,
                                       databaseFile(), QString::fromLatin1(kConnection));
    }
    QString databaseFile() const { return dir_.filePath(QStringLiteral("database/database.db")); }
    QString path(const QString& relative) const { return dir_.filePath(relative); }
    QSettings& settings() { return *settings_; }

    // First column of the first row as a number, or -1 when the query fails or returns no row, so
    // a broken statement cannot pass for a count of 0.
    int count(const QString& sql, const QVariantList& values = {}) const {
        QSqlQuery q(store.database());
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            return -1;
        return q.value(0).toInt();
    }

    records::RecordStore store{QString::fromLatin1(kConnection)};

private:
    // Declared before the settings and so destroyed after them: QSettings may still write its file
    // while it is being destroyed.
    QTemporaryDir dir_;
    std::unique_ptr<QSettings> settings_;
};

} // namespace fixture
