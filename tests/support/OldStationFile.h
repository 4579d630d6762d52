#pragma once

// A station's SQLite file as stations wrote it before the numbered schema migrations: the
// station's script run directly with the two demonstration records new files held then, and the
// upload outbox as the upload created it, with one entry. The connection "old" stays open for the caller to add rows; closeOldStationFile ends it.

#include "app/DatabaseSchema.h"
#include "tests/support/DemonstrationRecords.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace fixture {

inline const QString kOldStationConnection = QStringLiteral("old");

inline void writeOldStationFile(const QString& file, const app::schema::SeedPasswords& seeds,
                                const QString& outboxId, int outboxAttempts, const QString& outboxCreated) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kOldStationConnection);
    db.setDatabaseName(file);
    ASSERT_TRUE(db.open());
    for (const app::schema::Statement& st : app::schema::newDatabaseScript(seeds)) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(st.sql));
        for (const QVariant& v : st.values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << st.sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    insertDemonstrationRecords(kOldStationConnection);
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral(
        "create table UPLOAD_OUTBOX (id varchar(20) primary key, payload text, uploaded integer, "
        "failure text, attempts integer, lasttime varchar(20), created varchar(20))")));
    ASSERT_TRUE(q.prepare(QStringLiteral("insert into UPLOAD_OUTBOX values (?, '{}', 0, 'timeout', ?, '', ?)")));
    q.addBindValue(outboxId);
    q.addBindValue(outboxAttempts);
    q.addBindValue(outboxCreated);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

inline void closeOldStationFile() {
    QSqlDatabase::database(kOldStationConnection, false).close();
    QSqlDatabase::removeDatabase(kOldStationConnection);
}

} // namespace fixture
