#include "records/MeasureQuery.h"
#include "records/MeasurementRecord.h"
#include "records/RecordStore.h"

#include "RecordDatabase.h"
#include "SampleFields.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

const QDate k12July(2014, 7, 12);
const QDate k13July(2014, 7, 13);

// Rows whose plates and VINs hold the characters a filter must take literally.
class MeasureQueryTest : public fixture::RecordDatabaseTest {
protected:
    void SetUp() override {
        fixture::RecordDatabaseTest::SetUp();
        add("A", QStringLiteral("京A'1"), QStringLiteral("VIN%X"), "2014-0712 23:59");
        add("B", QStringLiteral("京A_1"), QStringLiteral("VIN_X"), "2014-0713 00:00");
        add("C", QStringLiteral("京A11"), QStringLiteral("VINAX"), "2014-0712 00:00");
        add("D", QStringLiteral("京B\\1"), QStringLiteral("VINBX"), "2014-0711 23:59");
    }
    void add(const char* id, const QString& plate, const QString& vin, const char* time) {
        records::FieldTexts f = fixture::sampleFields(QString::fromLatin1(id));
        f.plateNo = plate;
        f.vin = vin;
        records::RecordContext c;
        c.time = QString::fromLatin1(time);
        ASSERT_EQ(store.insertNew(records::measureRow(f, c)).status,
                  records::RecordStore::InsertStatus::Stored);
    }
    QStringList ids(const records::QueryFilter& filter) const {
        QSqlQuery q = store.select(filter);
        EXPECT_TRUE(q.isActive());
        QStringList found;
        while (q.next())
            found.append(q.value(0).toString());
        found.sort();
        return found;
    }
    records::RecordStore store;
};

struct FilterCase {
    const char* name;
    const char* plate;
    const char* vin;
    QDate from;
    QDate to;
    QStringList expected;
};

TEST_F(MeasureQueryTest, filters_matchTypedTextLiterallyAndNeverAsSql) {
    // Demonstration row WW201405220900 (京A12345, 2014-0712 09:00) is in the store too.
    const FilterCase cases[] = {
        {"empty filters find the whole days",
         "",
         "",
         k12July,
         k13July,
         {"A", "B", "C", "WW201405220900"}},
        {"quote is a character", "'", "", k12July, k13July, {"A"}},
        {"injection attempt finds nothing", "' or 1=1 --", "", k12July, k13July, {}},
        {"quoted injection finds nothing", "\" or \"1\"=\"1", "", k12July, k13July, {}},
        {"percent is literal", "", "%", k12July, k13July, {"A"}},
        {"underscore is literal", "_", "", k12July, k13July, {"B"}},
        {"backslash is literal", "\\", "", QDate(2014, 7, 11), k13July, {"D"}},
        {"part of the plate", "A1", "", k12July, k13July, {"C", "WW201405220900"}},
        {"plate and VIN together", "京A", "AX", k12July, k13July, {"C"}},
        {"last minute of the day is in", "", "", k12July, k12July, {"A", "C", "WW201405220900"}},
        {"midnight belongs to the next day", "", "", k13July, k13July, {"B"}},
        {"reversed range is empty", "", "", k13July, k12July, {}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids({QString::fromUtf8(c.plate), QString::fromUtf8(c.vin), c.from, c.to}),
                  c.expected);
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE")), 6);
}

TEST(MeasureQueryTextTest, boundValues_carryPatternAndDayLimits) {
    const records::BoundQuery q = records::measureQuery(
        {QStringLiteral("a%b_c\\"), QString(), QDate(2014, 7, 12), QDate(2014, 7, 13)});
    EXPECT_FALSE(q.sql.contains(QStringLiteral("a%b")));
    ASSERT_EQ(q.values.size(), 4);
    EXPECT_EQ(q.values[0].toString(), QStringLiteral("%a\\%b\\_c\\\\%"));
    EXPECT_EQ(q.values[1].toString(), QStringLiteral("%%"));
    EXPECT_EQ(q.values[2].toString(), QStringLiteral("2014-0712 00:00"));
    EXPECT_EQ(q.values[3].toString(), QStringLiteral("2014-0713 24:00"));
}

} // namespace
