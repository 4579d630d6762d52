#pragma once

#include "app/LocalDatabase.h"
#include "tests/support/DemonstrationRecords.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace fixture {

// A station database (MEASURE with the two demonstration records of older stations, SETTING
// '2014') on the default connection, in a temporary directory that also serves as the working
// directory's stand-in for pictures and passages.
class RecordDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_EQ(app::openDatabase({QStringLiteral("a"), QStringLiteral("u")},
                                    path(QStringLiteral("database.db"))),
                  app::DatabaseOpenResult::CreatedNew);
        fixture::insertDemonstrationRecords();
    }
    void TearDown() override {
        const QString name = QString::fromLatin1(QSqlDatabase::defaultConnection);
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }

    QString path(const QString& relative) const { return dir_.filePath(relative); }

    // Writes a small file (a stand-in picture) and its directories.
    QString writeFile(const QString& relative, const QByteArray& content = "jpeg") const {
        const QString p = path(relative);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return p;
    }

    static bool exec(const QString& sql) { return QSqlQuery().exec(sql); }
    static int count(const QString& sql) {
        QSqlQuery q;
        if (!q.exec(sql) || !q.next())
            return -1;
        return q.value(0).toInt();
    }
    // The raw stored value of one column of one row.
    static QVariant stored(const QString& id, const QString& column) {
        QSqlQuery q;
        q.prepare(QStringLiteral("select %1 from MEASURE where id = ?").arg(column));
        q.addBindValue(id);
        if (!q.exec() || !q.next())
            return QVariant(QStringLiteral("<no row>"));
        return q.value(0);
    }

private:
    QTemporaryDir dir_;
};

} // namespace fixture
