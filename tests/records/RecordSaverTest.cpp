/*
 * Runs saveRecord against a real database and real files and checks all the places a save touches:
 * the MEASURE row, the picture archive, the source pictures and the front record. The fixture lays
 * out a complete measurement, and request() describes it; each test then spoils or changes one
 * thing before saving. The refused and failed saves are judged mostly by what must be left as it
 * was, so the helpers for reading files and counting rows matter as much as the returned status.
 */
#include "records/RecordSaver.h"

#include "RecordDatabase.h"
#include "SampleFields.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using records::SaveStatus;

// Fixed so that names and times can be written out in the tests: the archive prefix is
// 20141228_164749$ and the record time 2014-1228 16:47.
const QDateTime kNow(QDate(2014, 12, 28), QTime(16, 47, 49));

// A finished measurement: camera and model pictures in the image directory, the passage's
// front record with its scans, an archive directory that does not exist yet.
class RecordSaverTest : public fixture::RecordDatabaseTest {
protected:
    void SetUp() override {
        // The base opens the database that store works on; it has to run first.
        fixture::RecordDatabaseTest::SetUp();
        writeFile(QStringLiteral("VMTemp/1.jpg"), "camera1");
        writeFile(QStringLiteral("VMTemp/2.jpg"), "camera2");
        writeFile(QStringLiteral("VMTemp/m42_1.jpg"), "model1");
        writeFile(QStringLiteral("VMTemp/m42_2.jpg"), "model2");
        writeFile(QStringLiteral("Datas/0/R20141228_164700$F.rec"), "front scans\n");
    }

    // A request that saves successfully as it stands. confirmReplace is left unset, so a stored
    // serial number ends as Duplicate unless a test supplies the question.
    records::SaveRequest request(const QString& serial = QStringLiteral("01201412280001")) const {
        records::SaveRequest r;
        r.fields = fixture::sampleFields(serial);
        r.now = kNow;
        r.worker = QStringLiteral("admin");
        // Ends at the $; the front record's name is this plus "F.rec".
        r.passageBaseName = path(QStringLiteral("Datas/0/R20141228_164700$"));
        r.pictureBaseName = QStringLiteral("m42");
        r.imageDir = path(QStringLiteral("VMTemp"));
        r.archiveDir = path(QStringLiteral("DataImages"));
        r.weighing = true;
        r.axleDistances = true;
        return r;
    }
    // The time stamp is kNow written out, so the two have to change together.
    QString archived(const char* suffix) const {
        return path(QStringLiteral("DataImages/20141228_164749$") + QString::fromLatin1(suffix));
    }
    // Empty as well when the directory doesn't exist, so an empty list doesn't prove that the
    // directory was never made.
    QStringList archiveContents() const {
        return QDir(path(QStringLiteral("DataImages"))).entryList(QDir::Files);
    }
    QByteArray frontRecord() const {
        QFile f(path(QStringLiteral("Datas/0/R20141228_164700$F.rec")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Starts at 2, the demonstration rows; a failed query gives -1 and so can't pass for an
    // unchanged table.
    int measureRows() const { return count(QStringLiteral("select count(*) from MEASURE")); }

    records::RecordStore store;
};

TEST_F(RecordSaverTest, completeSave_storesRowArchivesPicturesAndAppendsSummary) {
    const records::SaveResult r = records::saveRecord(store, request());
    ASSERT_EQ(r.status, SaveStatus::Saved) << r.error.toStdString();
    EXPECT_EQ(r.recordTime, QStringLiteral("2014-1228 16:47"));
    // The order is fixed: both camera pictures, then both model pictures, whose numbers 1 and 2
    // become 111 and 222.
    const records::PicturePaths expected{archived("_1.jpg"), archived("_2.jpg"),
                                         archived("_111.jpg"), archived("_222.jpg")};
    EXPECT_EQ(r.pictures, expected);

    const auto found = store.find(QStringLiteral("01201412280001"));
    ASSERT_EQ(found.status, records::RecordStore::Lookup::Found);
    EXPECT_EQ(found.record.pictures, expected);
    EXPECT_EQ(found.record.time, QStringLiteral("2014-1228 16:47"));
    EXPECT_EQ(found.record.lineCode, QStringLiteral("01"));

    // The content shows that the model picture, and not the camera picture of the same number,
    // went under this name.
    QFile model(archived("_111.jpg"));
    ASSERT_TRUE(model.open(QIODevice::ReadOnly));
    EXPECT_EQ(model.readAll(), QByteArray("model1"));
    // Model pictures leave the image directory; camera pictures stay for the next measurement.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("VMTemp/m42_1.jpg"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("VMTemp/m42_2.jpg"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("VMTemp/1.jpg"))));

    EXPECT_TRUE(r.summaryWritten);
    // Compares the whole file, so the earlier content has to stay and exactly one tab-separated
    // line may follow it.
    EXPECT_EQ(QString::fromUtf8(frontRecord()),
              QStringLiteral("front scans\n%01201412280001\t4500\t1700\t1524.5\t4530\t1710\t1516\t"
                             "admin\tXX检测站\t01\t2014-1228 16:47\t1\n"));
}

TEST_F(RecordSaverTest, missingSource_leavesItsColumnEmptyAndArchivesTheRest) {
    // One camera and one model picture are missing. Their places in the list stay empty and the
    // others don't move up: the first model picture remains third.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("VMTemp/2.jpg"))));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("VMTemp/m42_2.jpg"))));
    const records::SaveResult r = records::saveRecord(store, request());
    ASSERT_EQ(r.status, SaveStatus::Saved);
    const records::PicturePaths expected{archived("_1.jpg"), QString(), archived("_111.jpg"),
                                         QString()};
    EXPECT_EQ(r.pictures, expected);
    EXPECT_EQ(store.find(QStringLiteral("01201412280001")).record.pictures, expected);
    EXPECT_EQ(archiveContents().size(), 2);
}

TEST_F(RecordSaverTest, failedInsert_removesArchivedCopiesAndKeepsSources) {
    // The trigger makes an insert on MEASURE fail while queries go on working, so the save gets as
    // far as storing its row.
    ASSERT_TRUE(exec(QStringLiteral("create trigger refuse before insert on MEASURE "
                                    "begin select raise(abort, 'no room'); end")));
    const records::SaveResult r = records::saveRecord(store, request());
    EXPECT_EQ(r.status, SaveStatus::Failed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(archiveContents().isEmpty()) << archiveContents().join(u',').toStdString();
    // The model pictures normally leave the image directory; after a failure they must still be
    // there for another attempt.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("VMTemp/m42_1.jpg"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("VMTemp/m42_2.jpg"))));
    EXPECT_EQ(frontRecord(), QByteArray("front scans\n"));
    EXPECT_EQ(measureRows(), 2);
}

TEST_F(RecordSaverTest, duplicateSerial_isRefusedAndTheStoredRowIntact) {
    const QString demo = QStringLiteral("WW201405220900");
    const records::SaveResult r = records::saveRecord(store, request(demo));
    EXPECT_EQ(r.status, SaveStatus::Duplicate);
    // The sample fields carry another plate, 京C33333, so the old plate shows that the row was not
    // overwritten.
    EXPECT_EQ(store.find(demo).record.fields.plateNo, QStringLiteral("京A12345"));
    EXPECT_EQ(store.find(demo).record.fields.lengthM, QStringLiteral("4500"));
    EXPECT_EQ(measureRows(), 2);
    EXPECT_TRUE(archiveContents().isEmpty());
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("VMTemp/m42_1.jpg"))));
    EXPECT_EQ(frontRecord(), QByteArray("front scans\n"));
}

// A confirmed replacement deletes the stored row in the insert's transaction: if the insert
// fails, the stored row is still there. The question comes only for a stored serial number.
TEST_F(RecordSaverTest, confirmedReplacement_swapsTheRowInOneTransaction) {
    const QString demo = QStringLiteral("WW201405220900");
    // The cases share one database and build on each other, so their order matters: the failed
    // insert leaves 2 rows, the new serial makes 3, and the replacement takes one away and adds
    // one, which is 3 again.
    const struct {
        const char* name;
        QString serial;
        bool insertFails;
        int questions;
        SaveStatus status;
        bool replaced;
        const char* storedPlate; // of demo afterwards
        int rows;                // in MEASURE afterwards (two demonstration rows at first)
    } cases[] = {
        {"stored serial, insert fails", demo, true, 1, SaveStatus::Failed, false, "京A12345", 2},
        {"new serial", QStringLiteral("01201412280001"), false, 0, SaveStatus::Saved, false,
         "京A12345", 3},
        {"stored serial", demo, false, 1, SaveStatus::Saved, true, "京C33333", 3},
    };
    int minute = 0;
    // The second case's save moves the model pictures away, so the third runs without them;
    // missing sources don't stop a save.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.insertFails) {
            ASSERT_TRUE(exec(QStringLiteral("create trigger refuse before insert on MEASURE "
                                            "begin select raise(abort, 'no room'); end")));
        }
        records::SaveRequest r = request(c.serial);
        // Each save archives under its own time stamp.
        r.now = kNow.addSecs(60 * ++minute);
        // Counts the calls, since a question for a new serial number would be as wrong as none for
        // a stored one.
        int questions = 0;
        r.confirmReplace = [&] {
            ++questions;
            return true;
        };
        const records::SaveResult result = records::saveRecord(store, r);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.replaced, c.replaced);
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(store.find(demo).record.fields.plateNo, QString::fromUtf8(c.storedPlate));
        EXPECT_EQ(measureRows(), c.rows);
        // Has to go before the next case, which expects its insert to succeed. "if exists" covers
        // the cases that never created it.
        ASSERT_TRUE(exec(QStringLiteral("drop trigger if exists refuse")));
    }
}

TEST_F(RecordSaverTest, declinedReplacement_writesNothing) {
    records::SaveRequest r = request(QStringLiteral("WW201405220900"));
    // Answering no must end like not being able to ask: Duplicate, with row, archive and front
    // record untouched.
    r.confirmReplace = [] { return false; };
    EXPECT_EQ(records::saveRecord(store, r).status, SaveStatus::Duplicate);
    EXPECT_EQ(store.find(QStringLiteral("WW201405220900")).record.fields.plateNo,
              QStringLiteral("京A12345"));
    EXPECT_TRUE(archiveContents().isEmpty());
    EXPECT_EQ(frontRecord(), QByteArray("front scans\n"));
}

TEST_F(RecordSaverTest, incompleteFields_writeNothing) {
    records::SaveRequest r = request();
    r.fields.vin.clear();
    EXPECT_EQ(records::saveRecord(store, r).status, SaveStatus::Incomplete);
    EXPECT_EQ(measureRows(), 2);
    // The fixture doesn't create this directory, so its absence shows that the save stopped before
    // any archiving.
    EXPECT_FALSE(QDir(path(QStringLiteral("DataImages"))).exists());
}

TEST_F(RecordSaverTest, archiveNameTaken_failsWithoutTouchingTheOtherFile) {
    // A record saved in the same second owns this name already.
    writeFile(QStringLiteral("DataImages/20141228_164749$_111.jpg"), "older record");
    const records::SaveResult r = records::saveRecord(store, request());
    EXPECT_EQ(r.status, SaveStatus::Failed);
    // Just one of the four target names is taken. Copies made under the other three must not
    // remain, and the older file must neither be overwritten nor swept away with them.
    EXPECT_EQ(archiveContents(), QStringList{QStringLiteral("20141228_164749$_111.jpg")});
    QFile older(archived("_111.jpg"));
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), QByteArray("older record"));
    EXPECT_EQ(measureRows(), 2);
}

TEST_F(RecordSaverTest, noPassage_savesWithoutSummaryLine) {
    records::SaveRequest r = request();
    // An empty base name stands for a measurement without a passage; the front record on disk must
    // not be picked up by other means.
    r.passageBaseName.clear();
    const records::SaveResult result = records::saveRecord(store, r);
    ASSERT_EQ(result.status, SaveStatus::Saved);
    EXPECT_FALSE(result.summaryWritten);
    EXPECT_EQ(frontRecord(), QByteArray("front scans\n"));
}

} // namespace
