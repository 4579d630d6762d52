/*
 * Checks the texts that a finished measurement leaves behind: the database row, the list of
 * recording files, the summary line for the front record, the picture names and the time formats.
 * Rows are built from shared sample fields and a context made here, then compared column by column
 * with literal values. The other tests call small functions that turn a base name, a folder or a
 * time into text. Expected values are spelled out in full, so a change in a stored format shows up
 * here.
 */
#include "records/MeasurementRecord.h"
#include "records/FrontRecordSummary.h"
#include "records/MeasureColumns.h"
#include "records/PictureArchive.h"
#include "records/RecordTime.h"

#include "SampleFields.h"

#include <gtest/gtest.h>

namespace {

using namespace records;

// The flag switches weighing and axle distances together. The third picture is left empty on
// purpose, to see how a missing one is stored.
RecordContext sampleContext(bool optionsOn) {
    RecordContext c;
    c.time = QStringLiteral("2014-0709 10:15");
    c.worker = QStringLiteral("admin");
    c.lineCode = QStringLiteral("01");
    // The base name ends in $, and the file endings such as 0.rec and F.rec are put straight after
    // it.
    c.passageBaseName = QStringLiteral("Datas/0/R20140709_101010$");
    c.pictures = {QStringLiteral("A/1.jpg"), QStringLiteral("A/2.jpg"), QString(),
                  QStringLiteral("A/4.jpg")};
    c.weighing = optionsOn;
    c.axleDistances = optionsOn;
    return c;
}

struct ColumnCase {
    int column;
    const char* expected; // nullptr: NULL
};

TEST(MeasureRowTest, everyColumn_boundFromItsFieldInColumnOrder) {
    const QVariantList row = measureRow(fixture::sampleFields(), sampleContext(true));
    // Forty text columns from the table below and one boolean, ColIsNewVehicle, which is checked
    // on its own at the end.
    ASSERT_EQ(row.size(), 41);
    const ColumnCase cases[] = {
        {ColId, "01201407090001"},
        {ColCarNumber, "京C33333"},
        {ColCarStyle, "H21 中型普通货车"},
        {ColLength, "4500"},
        {ColWidth, "1700"},
        {ColHeight, "1524.5"},
        {ColVehicleId, "LFV2A21K0A1234567"},
        {ColTime, "2014-0709 10:15"},
        {ColWorker, "admin"},
        {ColDepartment, "示例运输公司"},
        {ColLineCode, "01"},
        {ColPath, "Datas/0/R20140709_101010$0.rec;Datas/0/R20140709_101010$1.rec;"
                  "Datas/0/R20140709_101010$F.rec;"},
        {ColIsUpload, "否"},
        {ColLengthMan, "4530"},
        {ColWidthMan, "1710"},
        {ColHeightMan, "1516"},
        {ColCapImg1, "A/1.jpg"},
        {ColCapImg2, "A/2.jpg"},
        {ColLeftFenderHeight, "600"},
        {ColRightFenderHeight, "600"},
        {ColLeftFenderHeightMan, "610"},
        {ColRightFenderHeightMan, "602"},
        {ColCargoBoxLength, "3600"},
        {ColCargoBoxWidth, "2100"},
        {ColCargoBoxLengthMan, "3569"},
        {ColCargoBoxWidthMan, "2050"},
        {ColCapImg3, ""},
        {ColCapImg4, "A/4.jpg"},
        {ColHpzl, "01"},
        {ColZbzlMan, "2500"},
        {ColZbzl, "2489"},
        {ColAxisDis1Man, "2000"},
        {ColAxisDis1, "1989"},
        {ColAxisDis2Man, "2200"},
        {ColAxisDis2, "2195"},
        {ColAxisDis3Man, "1800"},
        {ColAxisDis3, "1856"},
        {ColAxisDis4Man, ""},
        {ColAxisDis4, ""},
        {ColCheckNo, "3"},
    };
    for (const ColumnCase& c : cases) {
        // Measures are bound as text too, not as numbers: 1524.5 is a string here. A column
        // without a value, such as the third picture or the fourth axle distance, holds an empty
        // string and not NULL.
        EXPECT_EQ(row[c.column].typeId(), QMetaType::QString) << c.column;
        EXPECT_FALSE(row[c.column].isNull()) << c.column;
        EXPECT_EQ(row[c.column].toString(), QString::fromUtf8(c.expected)) << c.column;
    }
    EXPECT_EQ(row[ColIsNewVehicle].typeId(), QMetaType::Bool);
    EXPECT_TRUE(row[ColIsNewVehicle].toBool());
}

TEST(MeasureRowTest, weighingAndAxlesOff_bindNullToTheirTenColumns) {
    const QVariantList row = measureRow(fixture::sampleFields(), sampleContext(false));
    // The loop relies on the weight and axle columns standing next to each other, two weights and
    // then eight distances. A column inserted between them would be expected to be NULL as well.
    for (int column = ColZbzlMan; column <= ColAxisDis4; ++column)
        EXPECT_TRUE(row[column].isNull()) << column;
    // The column after the axle distances keeps its value, so the NULLs do not run past their
    // range.
    EXPECT_EQ(row[ColCheckNo].toString(), QStringLiteral("3"));
}

TEST(PassageFilesTest, rightRecordFile_isThePathUpToTheFirstSemicolon) {
    const QString path = passageFiles(QStringLiteral("Datas/2/R20261213_101010$"));
    // Three files are joined with semicolons, the one ending in 0.rec first. The lookup depends on
    // that order.
    EXPECT_EQ(rightRecordFile(path), QStringLiteral("Datas/2/R20261213_101010$0.rec"));
    EXPECT_EQ(rightRecordFile(QString()), QString());
}

TEST(FrontRecordSummaryTest, line_holdsSerialThenTabSeparatedValues) {
    records::FieldTexts f = fixture::sampleFields();
    f.heightM = QStringLiteral("1524");
    // A vehicle that is not new gives the 0 at the end of the line.
    f.newVehicle = false;
    const QString line =
        frontRecordSummaryLine(f, {QStringLiteral("name"), QStringLiteral("dept"),
                                   QStringLiteral("01"), QStringLiteral("2014-0709 10:15")});
    // The percent sign belongs to the serial. The three sizes marked by the device come before the
    // three manual ones, and a line break ends the record.
    EXPECT_EQ(line, QStringLiteral("%01201407090001\t4500\t1700\t1524\t4530\t1710\t1516\tname\t"
                                   "dept\t01\t2014-0709 10:15\t0\n"));
    EXPECT_EQ(frontRecordFile(QStringLiteral("Datas/0/R1$")), QStringLiteral("Datas/0/R1$F.rec"));
}

TEST(PictureNamesTest, stampAndNames_followTheArchiveConvention) {
    const QDateTime t(QDate(2014, 12, 28), QTime(16, 47, 9));
    // Seconds are padded to two digits, so 9 becomes 09 and the stamp keeps a fixed width.
    EXPECT_EQ(archiveStamp(t), QStringLiteral("20141228_164709$"));
    const PicturePaths names = archiveNames(QStringLiteral("Arch"), archiveStamp(t));
    EXPECT_EQ(names[0], QStringLiteral("Arch/20141228_164709$_1.jpg"));
    EXPECT_EQ(names[1], QStringLiteral("Arch/20141228_164709$_2.jpg"));
    // The third and fourth pictures end in 111 and 222, not in 3 and 4.
    EXPECT_EQ(names[2], QStringLiteral("Arch/20141228_164709$_111.jpg"));
    EXPECT_EQ(names[3], QStringLiteral("Arch/20141228_164709$_222.jpg"));

    const PicturePaths live = livePictures(QStringLiteral("VMTemp"), QStringLiteral("abc"));
    EXPECT_EQ(live[0], QStringLiteral("VMTemp/1.jpg"));
    EXPECT_EQ(live[1], QStringLiteral("VMTemp/2.jpg"));
    // The first two live pictures have fixed names, while the last two carry the given name in
    // front.
    EXPECT_EQ(live[2], QStringLiteral("VMTemp/abc_1.jpg"));
    EXPECT_EQ(live[3], QStringLiteral("VMTemp/abc_2.jpg"));
    // Without that name there is no third picture: the path is empty, not VMTemp/_1.jpg.
    EXPECT_TRUE(livePictures(QStringLiteral("VMTemp"), QString())[2].isEmpty());
}

TEST(RecordTimeTest, storedTime_isShownInTheWindowsForm) {
    const QDateTime t(QDate(2014, 7, 9), QTime(8, 5, 59));
    // Seconds are cut off, not rounded: 08:05:59 is stored as 08:05.
    EXPECT_EQ(recordTimeText(t), QStringLiteral("2014-0709 08:05"));
    EXPECT_EQ(shownTimeText(t), QStringLiteral("2014年07月09日08:05"));
    EXPECT_EQ(shownTimeFromStored(QStringLiteral("2014-0712 23:59")),
              QStringLiteral("2014年07月12日23:59"));
    // Text that does not parse as a stored time is shown as nothing, not passed through.
    EXPECT_EQ(shownTimeFromStored(QStringLiteral("not a time")), QString());
}

} // namespace
