/*
 * Exercises RecordStore on a fresh station database: inserting, finding, stepping through ids in
 * text order and reading the station settings. Rows are built with measureRow from sample fields
 * and the fixture's context, then read back through the store, and where the column type matters
 * also by plain SQL. The tests keep apart a row that is absent and a query that failed, because
 * the store reports these as different states.
 */
#include "records/RecordStore.h"
#include "records/MeasurementRecord.h"

#include "RecordDatabase.h"
#include "SampleFields.h"

#include <gtest/gtest.h>

namespace {

using records::RecordStore;
using Lookup = RecordStore::Lookup;

// The ids of the fixture's two demonstration rows; kDemo2 is the greater in text order.
const QString kDemo1 = QStringLiteral("WW201405220900");
const QString kDemo2 = QStringLiteral("WW201411020900");

class RecordStoreTest : public fixture::RecordDatabaseTest {
protected:
    // Switches weighing and axle distances together. The two middle pictures are empty so that a
    // shift between the picture columns would show.
    records::RecordContext context(bool optionsOn) const {
        records::RecordContext c;
        c.time = QStringLiteral("2014-0709 10:15");
        c.worker = QStringLiteral("admin");
        c.lineCode = QStringLiteral("01");
        c.passageBaseName = QStringLiteral("Datas/0/R20140709_101010$");
        c.pictures = {QStringLiteral("DataImages/x_1.jpg"), QString(), QString(),
                      QStringLiteral("DataImages/x_222.jpg")};
        c.weighing = optionsOn;
        c.axleDistances = optionsOn;
        return c;
    }
    RecordStore store;
};

TEST_F(RecordStoreTest, savedRecord_readsBackEveryField) {
    // Both settings run against the same table, hence the different ids.
    for (bool optionsOn : {true, false}) {
        SCOPED_TRACE(optionsOn ? "weighing and axle distances on" : "both off");
        const QString id =
            optionsOn ? QStringLiteral("01201407090001") : QStringLiteral("01201407090002");
        records::FieldTexts fields = fixture::sampleFields(id);
        ASSERT_EQ(store.insertNew(records::measureRow(fields, context(optionsOn))).status,
                  RecordStore::InsertStatus::Stored);

        const RecordStore::Found found = store.find(id);
        ASSERT_EQ(found.status, Lookup::Found);
        // Compared with asStored and not with fields, because what comes back depends on the
        // options.
        EXPECT_EQ(found.record.fields, fixture::asStored(fields, optionsOn));
        EXPECT_EQ(found.record.time, QStringLiteral("2014-0709 10:15"));
        EXPECT_EQ(found.record.worker, QStringLiteral("admin"));
        EXPECT_EQ(found.record.lineCode, QStringLiteral("01"));
        EXPECT_EQ(found.record.isUpload, QStringLiteral("否"));
        EXPECT_EQ(records::rightRecordFile(found.record.path),
                  QStringLiteral("Datas/0/R20140709_101010$0.rec"));
        EXPECT_EQ(found.record.pictures, context(optionsOn).pictures);
        // The store gives dimensions the column's numeric type; the text shows again unchanged.
        EXPECT_EQ(stored(id, QStringLiteral("typeof(length)")).toString(), QStringLiteral("real"));
        // stored() puts its second argument into the select as it is, so an expression such as
        // typeof(...) works like a column name. Values that were switched off must be NULL, not
        // zero or empty text.
        EXPECT_EQ(stored(id, QStringLiteral("typeof(zbzl)")).toString(),
                  optionsOn ? QStringLiteral("integer") : QStringLiteral("null"));
        EXPECT_EQ(stored(id, QStringLiteral("typeof(AxisDis4)")).toString(),
                  optionsOn ? QStringLiteral("text") : QStringLiteral("null"));
    }
}

TEST_F(RecordStoreTest, demonstrationRow_nullColumnsReadAsEmptyTexts) {
    const RecordStore::Found found = store.find(kDemo2);
    ASSERT_EQ(found.status, Lookup::Found);
    const records::FieldTexts& f = found.record.fields;
    EXPECT_EQ(f.vehicleType, QStringLiteral("H21 中型普通货车"));
    // Columns 22 to 25 in stored order: standard length and width, then the measured ones.
    EXPECT_EQ(f.cargoLength, QStringLiteral("3569"));
    EXPECT_EQ(f.cargoWidth, QStringLiteral("2050"));
    EXPECT_EQ(f.cargoLengthM, QStringLiteral("3600"));
    EXPECT_EQ(f.cargoWidthM, QStringLiteral("2100"));
    // QString's == treats null and empty alike, so these lines accept either.
    EXPECT_EQ(f.axleDistances[3], QString());
    EXPECT_EQ(f.axleDistancesM[3], QString());
    EXPECT_EQ(f.checkNo, QString());
    EXPECT_FALSE(f.newVehicle);
    EXPECT_EQ(f.plateType, QStringLiteral("02"));
}

TEST_F(RecordStoreTest, duplicateId_isRefusedAndTheStoredRowKept) {
    records::FieldTexts other = fixture::sampleFields(kDemo1);
    // A plate that differs from the stored one, so that an overwritten row would be noticed.
    other.plateNo = QStringLiteral("沪Z00000");
    EXPECT_EQ(store.insertNew(records::measureRow(other, context(true))).status,
              RecordStore::InsertStatus::Duplicate);
    EXPECT_EQ(store.find(kDemo1).record.fields.plateNo, QStringLiteral("京A12345"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE")), 2);
}

TEST_F(RecordStoreTest, failingInsert_isReportedAndLeavesNoRow) {
    // SQLite reports an aborting trigger and a duplicate key both as constraint failures; the
    // store has to tell them apart and pass on the trigger's message.
    ASSERT_TRUE(exec(QStringLiteral("create trigger refuse before insert on MEASURE "
                                    "begin select raise(abort, 'disk says no'); end")));
    const RecordStore::InsertResult r =
        store.insertNew(records::measureRow(fixture::sampleFields(), context(true)));
    EXPECT_EQ(r.status, RecordStore::InsertStatus::Failed);
    EXPECT_TRUE(r.error.contains(QStringLiteral("disk says no"))) << r.error.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from MEASURE")), 2);
}

// One step from a key, forward to the next greater id or back to the next smaller one.
struct StepCase {
    const char* name;
    bool forward;
    const char* key;
    const char* expected; // nullptr: no row
};

TEST_F(RecordStoreTest, previousAndNext_followTextOrderAndStopAtTheEnds) {
    // Text order: "01…" < "WW201405…" < "WW201411…"
    ASSERT_EQ(store.insertNew(records::measureRow(fixture::sampleFields(), context(true))).status,
              RecordStore::InsertStatus::Stored);
    // The inserted sample row is the smallest, since digits sort before letters. The last case
    // uses a key that isn't stored: "WW2014060" is above "WW201405…" because 6 > 5 and below
    // "WW201411…" because 0 < 1, so the next id is the latter.
    const StepCase cases[] = {
        {"previous of empty key is the newest", false, "", "WW201411020900"},
        {"next of empty key is the oldest", true, "", "01201407090001"},
        {"previous of the middle", false, "WW201405220900", "01201407090001"},
        {"next of the middle", true, "WW201405220900", "WW201411020900"},
        {"previous of the smallest", false, "01201407090001", nullptr},
        {"next of the greatest", true, "WW201411020900", nullptr},
        {"key between stored ids", true, "WW2014060", "WW201411020900"},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = QString::fromLatin1(c.key);
        const RecordStore::Found f = c.forward ? store.next(key) : store.previous(key);
        // At either end the store must say Absent, neither wrapping round nor reporting a failure.
        if (!c.expected) {
            EXPECT_EQ(f.status, Lookup::Absent);
        } else {
            ASSERT_EQ(f.status, Lookup::Found);
            EXPECT_EQ(f.record.fields.serialNumber, QString::fromLatin1(c.expected));
        }
    }
}

TEST_F(RecordStoreTest, emptyTable_hasNoNewestAndMissingTableFails) {
    // With the rows gone but the table in place, the queries succeed and find nothing. Dropping
    // the table afterwards makes them fail, which must not look like an empty table.
    ASSERT_TRUE(exec(QStringLiteral("delete from MEASURE")));
    EXPECT_EQ(store.newest().status, Lookup::Absent);
    EXPECT_EQ(store.next(QString()).status, Lookup::Absent);
    ASSERT_TRUE(exec(QStringLiteral("drop table MEASURE")));
    EXPECT_EQ(store.find(kDemo1).status, Lookup::Failed);
    EXPECT_EQ(store.contains(kDemo1), Lookup::Failed);
}

TEST_F(RecordStoreTest, settingRow_givesDeptAndLineCode) {
    const records::StationIdentity id = store.firstSettingRow();
    EXPECT_EQ(id.dept, QStringLiteral("XX检测站"));
    EXPECT_EQ(id.lineCode, QStringLiteral("01"));
    EXPECT_EQ(store.reportDepartment(), QStringLiteral("XX检测站"));
    // These calls return no status, so a missing table shows as empty texts.
    ASSERT_TRUE(exec(QStringLiteral("drop table SETTING")));
    EXPECT_EQ(store.firstSettingRow().lineCode, QString());
    EXPECT_EQ(store.reportDepartment(), QString());
}

} // namespace
