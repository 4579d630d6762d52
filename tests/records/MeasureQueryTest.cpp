/*
 * Checks that plate, VIN and date filters find the right measurement rows whatever characters are
 * typed. The fixture stores four rows in a test database, and the first test sends filters through
 * the store to compare the ids found. The second changes rows by insert, replacement, update and
 * delete and expects the trigram search table to follow, then removes that table and lets the
 * migration build it again. The last two need no database: they look at the SQL text, the bound
 * values and the search phrase directly.
 */
#include "app/SchemaMigrations.h"
#include "records/MeasureQuery.h"
#include "records/MeasurementRecord.h"
#include "records/RecordStore.h"

#include "RecordDatabase.h"
#include "SampleFields.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// Both days count as whole days in a filter, from midnight to the last minute.
const QDate k12July(2014, 7, 12);
const QDate k13July(2014, 7, 13);

// Rows whose plates and VINs hold the characters a filter must take literally.
class MeasureQueryTest : public fixture::RecordDatabaseTest {
protected:
    void SetUp() override {
        fixture::RecordDatabaseTest::SetUp();
        // The times sit on day borders as well: A in the last minute of 12 July, C in its first, B
        // at midnight of the 13th. D falls in the last minute of the 11th, so the usual range of
        // 12 to 13 July leaves it out, and the cases that want it start a day earlier.
        add("A", QStringLiteral("京A'1"), QStringLiteral("VIN%X"), "2014-0712 23:59");
        add("B", QStringLiteral("京A_1"), QStringLiteral("VIN_X"), "2014-0713 00:00");
        add("C", QStringLiteral("京A11"), QStringLiteral("VINAX"), "2014-0712 00:00");
        add("D", QStringLiteral("京B\\1"), QStringLiteral("VINBX"), "2014-0711 23:59");
    }
    // Everything but id, plate, VIN and time comes from the sample fields, so a filter can tell
    // the rows apart by these alone.
    void add(const char* id, const QString& plate, const QString& vin, const char* time) {
        records::FieldTexts f = fixture::sampleFields(QString::fromLatin1(id));
        f.plateNo = plate;
        f.vin = vin;
        records::RecordContext c;
        c.time = QString::fromLatin1(time);
        ASSERT_EQ(store.insertNew(records::measureRow(f, c)).status,
                  records::RecordStore::InsertStatus::Stored);
    }
    // Runs the filter and returns the ids, taken from the first column of the result. They are
    // sorted, so the comparison does not depend on the order in which the query gives its rows.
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

// An empty plate or VIN puts no limit on that column. The expected ids must be listed in sorted
// order, because ids() sorts what it finds.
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
        // Three characters and more are looked up in the trigram table first; the same rules.
        {"quote in a longer part", "A'1", "", k12July, k13July, {"A"}},
        {"underscore in a longer part", "A_1", "", k12July, k13July, {"B"}},
        {"percent in a longer part", "", "IN%", k12July, k13July, {"A"}},
        {"backslash in a longer part, any case", "b\\1", "", QDate(2014, 7, 11), k13July, {"D"}},
        {"Latin letters in any case", "", "vinax", k12July, k13July, {"C"}},
        {"a phrase's quote is a character", "A\"1", "", k12July, k13July, {}},
        {"query syntax is a character", "A1*", "", k12July, k13July, {}},
        {"longer part of the plate", "A12", "", k12July, k13July, {"WW201405220900"}},
        {"last minute of the day is in", "", "", k12July, k12July, {"A", "C", "WW201405220900"}},
        {"midnight belongs to the next day", "", "", k13July, k13July, {"B"}},
        {"reversed range is empty", "", "", k13July, k12July, {}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The texts are UTF-8 in the source, since plates hold Chinese characters; fromLatin1
        // would garble them.
        EXPECT_EQ(ids({QString::fromUtf8(c.plate), QString::fromUtf8(c.vin), c.from, c.to}),
                  c.expected);
    }
    // The table still has its six rows, the four from SetUp and two that were there before, so
    // none of the typed texts ran as a statement.
    EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE")), 6);
}

// A station file keeps its trigram table in step with MEASURE through every way a row changes.
TEST_F(MeasureQueryTest, trigramTable_followsInsertsReplacementsAndDeletions) {
    // Without the trigram table the lookups below could still succeed by reading MEASURE itself,
    // and the test would prove nothing about the triggers.
    ASSERT_EQ(records::fragmentIndexOf(QSqlDatabase::database()), records::FragmentIndex::Trigrams);
    // All of July, so that the plate part alone decides what is found.
    const records::QueryFilter all{QString(), QString(), QDate(2014, 7, 1), QDate(2014, 7, 31)};
    auto plate = [&](const char* part) {
        records::QueryFilter f = all;
        f.plate = QString::fromUtf8(part);
        return ids(f);
    };
    // C has the plate 京A11. The demonstration plate 京A12345 shares A1 with it but not A11.
    EXPECT_EQ(plate("A11"), QStringList{"C"});
    // Replaced as remote control mode does: the old row goes in the insert's transaction.
    records::FieldTexts f = fixture::sampleFields(QStringLiteral("C"));
    f.plateNo = QStringLiteral("沪C98765");
    records::RecordContext c;
    c.time = QStringLiteral("2014-0712 10:00");
    ASSERT_EQ(store.insert(records::measureRow(f, c), records::RecordStore::ExistingRow::Replace).status, records::RecordStore::InsertStatus::Stored);
    // The old plate must be gone from the search table and not just from MEASURE, while the new
    // one, 沪C98765, is found by 987.
    EXPECT_TRUE(plate("A11").isEmpty());
    EXPECT_EQ(plate("987"), QStringList{"C"});
    // This update goes past the store straight to SQL, so only the database's own trigger can
    // carry the new plate over.
    ASSERT_TRUE(exec(QStringLiteral("update MEASURE set carnumber = '粤Z55555' where id = 'C'")));
    EXPECT_TRUE(plate("987").isEmpty());
    EXPECT_EQ(plate("Z55"), QStringList{"C"});
    ASSERT_TRUE(exec(QStringLiteral("delete from MEASURE where id = 'C'")));
    EXPECT_TRUE(plate("Z55").isEmpty());
    // Equal counts show a search row left behind or missing, which a lookup of one plate need not
    // reveal.
    EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE_SEARCH")),
              count(QStringLiteral("select count(*) from MEASURE")));

    // A file from before the table (version 4) gets it with every row it already holds.
    for (const char* sql : {"drop trigger MEASURE_SEARCH_insert", "drop trigger MEASURE_SEARCH_delete",
                            "drop trigger MEASURE_SEARCH_update", "drop table MEASURE_SEARCH",
                            "delete from SCHEMA_VERSION where version = 5"})
        ASSERT_TRUE(exec(QString::fromLatin1(sql))) << sql;
    // With the table dropped, the database reports that it has no index, and the same filter has
    // to work without it.
    EXPECT_EQ(records::fragmentIndexOf(QSqlDatabase::database()), records::FragmentIndex::None);
    EXPECT_EQ(plate("A'1"), QStringList{"A"}); // read through, the same rows
    // Version 5 was deleted from SCHEMA_VERSION above, so the migration takes that step as still
    // to be done and creates the table and triggers again.
    ASSERT_TRUE(app::schema::migrate(QSqlDatabase::database(), {QStringLiteral("a"), QStringLiteral("u")}).ok);
    EXPECT_EQ(records::fragmentIndexOf(QSqlDatabase::database()), records::FragmentIndex::Trigrams);
    EXPECT_EQ(plate("A'1"), QStringList{"A"});
    // Asks the search table directly, past the store's select. The one match for A12 is the
    // demonstration row 京A12345, which was stored long before the table was rebuilt, so existing
    // rows were copied in.
    EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE_SEARCH where MEASURE_SEARCH match 'carnumber : \"A12\"'")),
              1);
}

TEST(MeasureQueryTextTest, trigramPhrase_quotesTheTypedTextWhole) {
    // The typed text becomes one quoted phrase in which each inner quote is doubled, so a"b turns
    // into "a""b" and an OR between quotes stays plain text. Length counts in characters, not
    // bytes: 京A1 has three and gets a phrase, while 京A has two and gets an empty one.
    const struct {
        const char* typed;
        const char* phrase;
    } cases[] = {
        {"A12", "carnumber : \"A12\""},
        {"京A1", "carnumber : \"京A1\""},
        {"a\"b", "carnumber : \"a\"\"b\""},
        {"x\" OR \"y", "carnumber : \"x\"\" OR \"\"y\""},
        {"A1", ""}, // shorter than a trigram
        {"京A", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(records::trigramPhrase(QStringLiteral("carnumber"), QString::fromUtf8(c.typed)),
                  QString::fromUtf8(c.phrase))
            << c.typed;
    // The phrase travels as a bound value, like the pattern.
    const records::BoundQuery q = records::measureQuery(
        {QStringLiteral("A'1"), QStringLiteral("VI"), k12July, k13July}, records::SqlEngine::SQLite,
        records::FragmentIndex::Trigrams);
    EXPECT_FALSE(q.sql.contains(QStringLiteral("A'1")));
    // Only the plate part A'1 is long enough for a phrase; VI has two characters and is left to
    // its pattern.
    EXPECT_EQ(q.sql.count(QStringLiteral("match ?")), 1);
    // Two patterns and two day limits as in the plain query, and then the phrase as the fifth
    // value.
    EXPECT_EQ(q.values.size(), 5);
    EXPECT_EQ(q.values[4].toString(), QStringLiteral("carnumber : \"A'1\""));
}

TEST(MeasureQueryTextTest, boundValues_carryPatternAndDayLimits) {
    // No engine or index is named here, and the defaults add no phrase: four values are bound.
    const records::BoundQuery q = records::measureQuery(
        {QStringLiteral("a%b_c\\"), QString(), QDate(2014, 7, 12), QDate(2014, 7, 13)});
    EXPECT_FALSE(q.sql.contains(QStringLiteral("a%b")));
    ASSERT_EQ(q.values.size(), 4);
    EXPECT_EQ(q.values[0].toString(), QStringLiteral("%a\\%b\\_c\\\\%"));
    // An empty filter still binds a pattern, and %% matches any text.
    EXPECT_EQ(q.values[1].toString(), QStringLiteral("%%"));
    EXPECT_EQ(q.values[2].toString(), QStringLiteral("2014-0712 00:00"));
    // Times are stored as text and compare character by character, so 24:00 lies after 23:59 of
    // the 13th and before 00:00 of the 14th. The last minute is in and the next midnight is out.
    EXPECT_EQ(q.values[3].toString(), QStringLiteral("2014-0713 24:00"));
}

} // namespace
