/*
 * Builds two fixed rows of 41 values in memory and writes them through Qt SQL into a MEASURE table
 * that already exists. Building the rows touches no database, so a test can also use the list as
 * expected values. Inserting goes by position alone, so the order of values in both rows, the
 * number of placeholders and the table's column order have to agree. The connection must be
 * registered and the table created before the insert.
 */
#pragma once

// The demonstration measurements of older station databases, for the tests that show, query,
// report and replace stored records: a new database holds none.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

namespace fixture {

namespace detail {

// A null variant that still carries the type int: it binds as SQL NULL, whereas a plain 0 would be
// stored as a number.
inline QVariant nullInt() {
    return QVariant(QMetaType::fromType<int>());
}

// Joins three file names, each closed by a semicolon, the last one too: "Datas/R1$" gives
// "Datas/R1$0.rec;Datas/R1$1.rec;Datas/R1$F.rec;".
inline QString recordPaths(const QString& base) {
    return base + QStringLiteral("0.rec;") + base + QStringLiteral("1.rec;") + base +
           QStringLiteral("F.rec;");
}

} // namespace detail

// The two measurements a station's database held when it was made by earlier versions: a car and
// an H21 truck of lane "WW", stored on 12 July and 2 November 2014, with every column a record
// has (the truck's last three NULL).
inline QList<QVariantList> demonstrationMeasurements() {
    using detail::nullInt;
    using detail::recordPaths;
    // Both rows share operator and owner, so a query on either value matches two records.
    const QString sampleOperator = QStringLiteral("admin");
    const QString sampleOwner = QStringLiteral("示例车主");
    // The digits in this row's first value (20140522) differ from its time text (2014-0712), so
    // neither can be derived from the other. The time is plain text with no dash between month and
    // day.
    QVariantList first{QStringLiteral("WW201405220900"),
                       QStringLiteral("京A12345"),
                       QStringLiteral("轿车"),
                       4500,
                       1700,
                       1524,
                       QStringLiteral("ABCDEFG123456789"),
                       QStringLiteral("2014-0712 09:00"),
                       sampleOperator,
                       sampleOwner,
                       QStringLiteral("WW"),
                       recordPaths(QStringLiteral("Datas/R20150608_110725$")),
                       QStringLiteral("否"),
                       4530,
                       1710,
                       1516,
                       QStringLiteral("D:\\DataImages\\20141228_164749$_1.jpg"),
                       QStringLiteral("D:\\DataImages\\20141228_164749$_2.jpg"),
                       0,
                       0,
                       0,
                       0,
                       0,
                       0,
                       0,
                       0,
                       QStringLiteral("c:\\VMTemp\\111.jpg"),
                       QStringLiteral("c:\\VMTemp\\222.jpg"),
                       true,
                       QStringLiteral("01"),
                       1500,
                       1489,
                       2000,
                       1989,
                       2200,
                       2195,
                       1800,
                       1856,
                       2000,
                       2000,
                       2};
    // Same 41 positions as the first row; a value added or dropped in one must be changed in the
    // other and in the placeholder count. Values 19 to 26 are zero in the first row and filled
    // here.
    QVariantList second{QStringLiteral("WW201411020900"),
                        QStringLiteral("京B67890"),
                        QStringLiteral("H21 中型普通货车"),
                        4500,
                        1700,
                        1524,
                        QStringLiteral("ABCDEFG123456789"),
                        QStringLiteral("2014-1102 09:00"),
                        sampleOperator,
                        sampleOwner,
                        QStringLiteral("WW"),
                        recordPaths(QStringLiteral("Datas/R20150608_110851$")),
                        QStringLiteral("否"),
                        5230,
                        2110,
                        2518,
                        QStringLiteral("D:\\DataImages\\20141228_164523$_1.jpg"),
                        QStringLiteral("D:\\DataImages\\20141228_164523$_2.jpg"),
                        610,
                        602,
                        600,
                        600,
                        3569,
                        2050,
                        3600,
                        2100,
                        QStringLiteral("c:\\VMTemp\\111.jpg"),
                        QStringLiteral("c:\\VMTemp\\222.jpg"),
                        false,
                        QStringLiteral("02"),
                        2500,
                        2489,
                        2000,
                        1989,
                        2200,
                        2195,
                        1800,
                        1856,
                        nullInt(),
                        nullInt(),
                        nullInt()};
    return {first, second};
}

// Inserts both rows into MEASURE of the connection (the default one unless named).
inline void insertDemonstrationRecords(
    const QString& connection = QString::fromLatin1(QSqlDatabase::defaultConnection)) {
    // One mark without a comma plus 40 with one make 41, the length of each row.
    QString marks = QStringLiteral("?");
    for (int i = 1; i < 41; ++i)
        marks += QStringLiteral(", ?");
    for (const QVariantList& row : demonstrationMeasurements()) {
        QSqlQuery q(QSqlDatabase::database(connection));
        // No columns are named, so MEASURE must have exactly 41. A failed assertion returns from
        // this function only: the caller runs on, and a row already inserted is not undone here.
        ASSERT_TRUE(q.prepare(QStringLiteral("insert into MEASURE values(%1)").arg(marks)))
            << q.lastError().text().toStdString();
        // Values fill the marks in the order they are added.
        for (const QVariant& v : row)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
}

} // namespace fixture
