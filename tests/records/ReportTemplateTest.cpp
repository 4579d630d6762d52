/*
 * Checks how a report page is put together: values are filled into the HTML template, picture
 * paths become file URLs, and a stored record becomes the input of a report. The steps are tested
 * separately with small literals, and one test fills the station's real template, which ties the
 * list from reportValues to the names the template holds.
 */
#include "records/ReportTemplate.h"
#include "records/RecordTime.h"

#include "SampleFields.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using records::Placeholder;

TEST(ReportTemplateTest, fill_replacesEveryOccurrenceInOrderAndEscapes) {
    // $Company$ gets the typed text $time$, and $time$ has a value of its own later in the list.
    // The typed $time$ must survive, so filled-in text is not searched again. $Absent$ has no
    // value and stays; $Missing$ is not in the page and changes nothing.
    const QString page = records::fillReportTemplate(
        QStringLiteral("<p>$PlateNo$|$Company$|$PlateNo$|$Absent$|$time$</p>"),
        {{QStringLiteral("$PlateNo$"), QStringLiteral("京A<b>&1")},
         {QStringLiteral("$Company$"), QStringLiteral("$time$")}, // typed text, not a placeholder
         {QStringLiteral("$time$"), QStringLiteral("2014年07月09日10:15")},
         {QStringLiteral("$Missing$"), QStringLiteral("x")}});
    EXPECT_EQ(page, QStringLiteral("<p>京A&lt;b&gt;&amp;1|$time$|京A&lt;b&gt;&amp;1|$Absent$|"
                                   "2014年07月09日10:15</p>"));
}

TEST(ReportTemplateTest, stationTemplate_holdsEveryPlaceholderAndNoneRemainsFilled) {
    const std::optional<QString> text =
        records::readReportTemplate(QStringLiteral(PROFILON_SOURCE_DIR "/html/printMeasureQB.htm"));
    ASSERT_TRUE(text.has_value());
    records::ReportInput in;
    in.fields = fixture::sampleFields();
    const QList<Placeholder> values = records::reportValues(in);
    // Checked in both directions: each value has its place in the template, and after filling no
    // $name$ is left over.
    for (const Placeholder& p : values)
        EXPECT_TRUE(text->contains(p.name)) << p.name.toStdString();
    const QString page = records::fillReportTemplate(*text, values);
    const QRegularExpression leftOver(QStringLiteral("\\$[A-Za-z0-9]+\\$"));
    EXPECT_FALSE(page.contains(leftOver)) << leftOver.match(page).captured().toStdString();
    EXPECT_FALSE(records::readReportTemplate(QStringLiteral("/nonexistent/t.htm")).has_value());
}

TEST(ReportTemplateTest, imageReference_isAFileUrlOfTheAbsolutePath) {
    // The path is relative and its name holds a $: the URL must resolve the first against the
    // working directory and keep the second.
    const QString ref =
        records::imageReference(QStringLiteral("DataImages/20141228_164749$_1.jpg"));
    const QUrl url(ref);
    EXPECT_EQ(url.scheme(), QStringLiteral("file"));
    EXPECT_EQ(url.toLocalFile(), QDir::current().absoluteFilePath(
                                     QStringLiteral("DataImages/20141228_164749$_1.jpg")));
    EXPECT_EQ(QUrl(records::imageReference(QStringLiteral("/图片/a b.jpg"))).toLocalFile(),
              QStringLiteral("/图片/a b.jpg"));
    // No picture gives an empty reference, not the URL of the working directory.
    EXPECT_EQ(records::imageReference(QString()), QString());
}

TEST(ReportTemplateTest, pictures_ofAShownRecordOrOfTheLiveMeasurement) {
    const records::PicturePaths stored{QStringLiteral("A/s_1.jpg"), QString(),
                                       QStringLiteral("A/s_111.jpg"), QString()};
    EXPECT_EQ(records::reportPictures(true, stored, QStringLiteral("VMTemp"), QStringLiteral("m")),
              stored);
    // The stored paths are ignored here: the first two names are fixed, the last two start with
    // the base name passed in, so m gives m_1.jpg and m_2.jpg.
    const records::PicturePaths live{QStringLiteral("VMTemp/1.jpg"), QStringLiteral("VMTemp/2.jpg"),
                                     QStringLiteral("VMTemp/m_1.jpg"),
                                     QStringLiteral("VMTemp/m_2.jpg")};
    EXPECT_EQ(records::reportPictures(false, stored, QStringLiteral("VMTemp"), QStringLiteral("m")),
              live);
}

TEST(ReportTemplateTest, storedRecord_printsItsStoredTimeAndPictures) {
    records::StoredRecord r;
    r.fields = fixture::sampleFields();
    // Stored times have the form yyyy-MMdd hh:mm; the report prints them with year, month and day
    // signs and without the space.
    r.time = QStringLiteral("2014-0712 23:59");
    r.pictures = {QStringLiteral("/a/1.jpg"), QString(), QString(), QString()};
    const records::ReportInput in =
        records::storedRecordReport(r, QStringLiteral("站"), records::MeasureOptions{});
    EXPECT_EQ(in.timeText, QStringLiteral("2014年07月12日23:59"));
    EXPECT_EQ(in.pictureRefs[0], QStringLiteral("file:///a/1.jpg"));
    EXPECT_EQ(in.pictureRefs[1], QString());
    EXPECT_EQ(in.dept, QStringLiteral("站"));
}

} // namespace
