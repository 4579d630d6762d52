/*
 * Runs the report command from options to finished PDF and checks the file's bytes and text layer,
 * the page rendered to pixels, and the exit code and message when an input is bad. The fixture's
 * options() supplies a full set of paths inside the test's own station tree; the tests use it as
 * it is or spoil one entry before calling runReport. A last test covers the argument parser by
 * itself, without a tree.
 */
#include "tools/report/ReportCommand.h"

#include "PdfDocument.h"
#include "StationTree.h"

#include <QFileInfo>
#include <QImage>
#include <QTransform>

#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

namespace {

using tools::report::ReportOptions;

class ReportPdfTest : public fixture::StationTreeTest {
protected:
    ReportOptions options(const QString& id = kSerial) const {
        ReportOptions o;
        o.id = id;
        o.output = path(QStringLiteral("out/report.pdf"));
        o.database = path(QStringLiteral("database/database.db"));
        o.templatePath = path(QStringLiteral("html/printMeasureQB.htm"));
        o.settings = path(QStringLiteral("bin/settings.ini"));
        // runReport does not create the output's directory: an absent one ends in
        // OutputUnwritable, as the failure cases show. Without this step the tests that expect Ok
        // would fail.
        QDir().mkpath(path(QStringLiteral("out")));
        return o;
    }
};

TEST_F(ReportPdfTest, storedRecord_rendersOneA4PageWithSerialAndVerdicts) {
    QString errors;
    ASSERT_EQ(tools::report::runReport(options(), errors), tools::report::Ok)
        << errors.toStdString();
    const QByteArray pdf = readAll(path(QStringLiteral("out/report.pdf")));
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    const fixture::PdfDocument doc(pdf);

    ASSERT_TRUE(doc.isValid());
    const QList<QSizeF> pages = doc.pageSizes();
    ASSERT_EQ(pages.size(), 1);
    // Sizes are in points of 1/72 inch. A4 is 210 by 297 mm, about 595.28 by 841.89 points, so a
    // tolerance of one point absorbs the rounding.
    EXPECT_NEAR(pages[0].width(), 595, 1.0);
    EXPECT_NEAR(pages[0].height(), 842, 1.0);

    const QString text = doc.text();
    EXPECT_TRUE(text.contains(kSerial)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("外廓尺寸检测报告")));
    EXPECT_TRUE(text.contains(QStringLiteral("京C33333")));
    EXPECT_TRUE(text.contains(QStringLiteral("2014年07月09日10:15")));
    // Length and width pass, height fails (64 mm, 4.22 % on a new vehicle).
    EXPECT_TRUE(text.contains(QStringLiteral("4500-30-0.66合格"))) << text.toStdString();
    // The text layer runs the table cells together: 1580 measured, 64 difference, 4.22 percent,
    // verdict. The standard height is then 1580 - 64 = 1516, and 64 / 1516 gives 4.22 %.
    EXPECT_TRUE(text.contains(QStringLiteral("1580644.22不合格"))) << text.toStdString();
    // The one archived picture that exists is embedded; the missing one is not.
    EXPECT_EQ(pdf.count("/Subtype /Image"), 1);
}

// Rendered by Poppler as a viewer shows it: the title's glyphs are ink exactly where the text
// layer puts the title, and the record's archived picture (a dark cyan frame) is painted.
TEST_F(ReportPdfTest, renderedPage_titleIsInkAndTheArchivedPictureIsPainted) {
    QString errors;
    ASSERT_EQ(tools::report::runReport(options(), errors), tools::report::Ok)
        << errors.toStdString();
    const fixture::PdfDocument doc(readAll(path(QStringLiteral("out/report.pdf"))));
    constexpr double kScale = 2; // pixels per point
    // 72 * 2 = 144 dots per inch makes one point two pixels, so the page comes out near 1190 by
    // 1684 pixels.
    const QImage page = doc.render(0, 72 * kScale).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), 595 * kScale, 3);
    EXPECT_NEAR(page.height(), 842 * kScale, 3);

    // Share of the area's pixels with a grey value below 128. The area is clipped to the page
    // first, so no pixel outside the image is read, and an area wholly outside gives 0 instead of
    // a division by zero. QRect's bottom() and right() are inclusive, hence the <= in both loops.
    const auto inkShare = [&page](const QRect& area) {
        const QRect r = area.intersected(page.rect());
        qint64 ink = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ink += qGray(page.pixel(x, y)) < 128;
        return r.isEmpty() ? 0.0 : double(ink) / (double(r.width()) * r.height());
    };
    const std::optional<QRectF> title = doc.wordBounds(0, QStringLiteral("外廓尺寸检测报告"));
    ASSERT_TRUE(title);
    const QRect titlePixels = QTransform::fromScale(kScale, kScale).mapRect(*title).toRect();
    const double titleInk = inkShare(titlePixels);
    const double pageInk = inkShare(page.rect());
    EXPECT_GT(titleInk, 0.1);
    EXPECT_GT(pageInk, 0.005) << "a blank page";
    EXPECT_LT(pageInk, 0.5);
    // The empty band above the title stays paper.
    EXPECT_LT(inkShare(titlePixels.translated(0, -titlePixels.height() - 4)), 0.01);

    // Dark cyan is red 0, green 128, blue 128. The limits accept red up to 39 and green and blue
    // from 99 to 157, so small colour shifts from scaling or compression still count. At four
    // pixels to a square point, 2000 pixels are 500 square points.
    int cyan = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            cyan += qRed(p) < 40 && std::abs(qGreen(p) - 128) < 30 && std::abs(qBlue(p) - 128) < 30;
        }
    EXPECT_GT(cyan, 2000) << "the archived picture is not on the page";
}

// One way to spoil valid options, with the exit code and a fragment of the message expected for
// it.
struct FailureCase {
    const char* name;
    std::function<void(ReportOptions&)> change;
    int exitCode;
    const char* message;
};

TEST_F(ReportPdfTest, failures_giveTheirExitCodeAMessageAndNoFile) {
    const FailureCase cases[] = {
        {"unknown id", [](ReportOptions& o) { o.id = QStringLiteral("NOSUCHID"); },
         tools::report::UnknownId, "no record with id NOSUCHID"},
        {"missing template", [](ReportOptions& o) { o.templatePath += QStringLiteral(".gone"); },
         tools::report::TemplateUnreadable, "cannot read the report template"},
        {"output directory missing",
         [this](ReportOptions& o) { o.output = path(QStringLiteral("nowhere/report.pdf")); },
         tools::report::OutputUnwritable, "cannot write"},
        {"database missing",
         [this](ReportOptions& o) { o.database = path(QStringLiteral("database/none.db")); },
         tools::report::DatabaseUnusable, "cannot open the database"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh valid options, so exactly one thing is wrong in it.
        ReportOptions o = options();
        c.change(o);
        QString errors;
        EXPECT_EQ(tools::report::runReport(o, errors), c.exitCode);
        EXPECT_TRUE(errors.contains(QString::fromLatin1(c.message))) << errors.toStdString();
        EXPECT_FALSE(QFileInfo::exists(o.output));
    }
    // SQLite by default creates an absent database file when it opens it; a report run must not
    // leave an empty database behind.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("database/none.db"))));
}

struct ArgumentCase {
    const char* name;
    QStringList arguments;
    bool ok;
};

TEST(ReportArgumentsTest, idAndOutRequired_defaultsRelativeToTheWorkingDirectory) {
    const ArgumentCase cases[] = {
        {"both given", {"--id", "X1", "--out", "r.pdf"}, true},
        {"id missing", {"--out", "r.pdf"}, false},
        {"out missing", {"--id", "X1"}, false},
        {"unknown option", {"--id", "X1", "--out", "r.pdf", "--colour"}, false},
        {"stray argument", {"--id", "X1", "--out", "r.pdf", "extra"}, false},
    };
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.name);
        tools::report::ReportOptions o;
        QString message;
        // The program name goes in front, as in QCoreApplication::arguments(). The message must be
        // empty exactly when parsing succeeds, so a refusal without an explanation fails too.
        EXPECT_EQ(
            tools::report::parseArguments(QStringList{"profilon-report"} + c.arguments, o, message),
            c.ok);
        EXPECT_EQ(message.isEmpty(), c.ok);
    }
    tools::report::ReportOptions o;
    QString message;
    ASSERT_TRUE(tools::report::parseArguments({"profilon-report", "--id", "X1", "--out", "r.pdf"},
                                              o, message));
    EXPECT_EQ(o.database, QStringLiteral("../database/database.db"));
    EXPECT_EQ(o.templatePath, QStringLiteral("../html/printMeasureQB.htm"));
    EXPECT_EQ(o.settings, QString());
}

} // namespace
