#include "ui/records/ReportController.h"
#include "ui/records/RecordsController.h"

#include "PdfDocument.h"
#include "RecordsWindow.h"

#include <QFileInfo>
#include <QPrinter>
#include <QUrl>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using ui::records::RecordsController;
using ui::records::ReportController;

class ReportControllerTest : public fixture::RecordsWindowTest {
protected:
    void SetUp() override {
        fixture::RecordsWindowTest::SetUp();
        records = std::make_unique<RecordsController>(window.get(), *worker, context());
    }
    void TearDown() override {
        records.reset();
        fixture::RecordsWindowTest::TearDown();
    }
    std::unique_ptr<ReportController> report(ui::records::RecordsContext c) {
        return std::make_unique<ReportController>(window.get(), store, std::move(c), *records);
    }
    QString page() const { return widget<QTextBrowser>("webView4Print")->toHtml(); }
    std::unique_ptr<RecordsController> records;
};

TEST_F(ReportControllerTest, shownRecord_printsItsStoredTimeAndPictures) {
    QSignalSpy shown(records.get(), &RecordsController::lookupFinished);
    records->QuerySelect(); // the newest demonstration record
    ASSERT_TRUE(shown.wait(20000));
    ASSERT_TRUE(report(context())->buildReport());
    const QString plain = widget<QTextBrowser>("webView4Print")->toPlainText();
    EXPECT_TRUE(plain.contains(QStringLiteral("WW201411020900")));
    EXPECT_TRUE(plain.contains(QStringLiteral("2014年11月02日09:00")));
    EXPECT_TRUE(plain.contains(QStringLiteral("XX检测站")));
    EXPECT_TRUE(page().contains(QStringLiteral("20141228_164523$_1.jpg"))) << page().toStdString();
    EXPECT_TRUE(statusCodes.isEmpty());
}

TEST_F(ReportControllerTest, liveMeasurement_printsTheClockAndTheLivePictures) {
    enter(fixture::sampleFields());
    ASSERT_TRUE(report(context())->buildReport());
    const QString plain = widget<QTextBrowser>("webView4Print")->toPlainText();
    EXPECT_TRUE(plain.contains(QStringLiteral("2014年12月28日16:47")));
    // Either verdict is accepted: the test only requires that one is printed.
    EXPECT_TRUE(plain.contains(QStringLiteral("不合格")) || plain.contains(QStringLiteral("合格")));
    // The expected picture is imageDir joined with pictureBaseName and the suffix _2.jpg, written
    // as a file URL.
    EXPECT_TRUE(
        page().contains(QUrl::fromLocalFile(path(QStringLiteral("VMTemp/m42_2.jpg"))).toString()))
        << page().toStdString();
}

// One refused report: what is wrong with the input, and the code and warning it must give. A null
// message means that no message may appear.
struct RefusalCase {
    const char* name;
    bool remote;
    bool clearVin;
    bool missingTemplate;
    int statusCode;
    const char* message;
};

TEST_F(ReportControllerTest, refusals_setTheirCodeAndWarnOnlyInLocalMode) {
    const RefusalCase cases[] = {
        {"incomplete, local", false, true, false, 5, "检测信息不全，请检查！"},
        {"incomplete, remote", true, true, false, 5, nullptr},
        {"template missing, local", false, false, true, 6, "无法读取打印模板"},
        {"template missing, remote", true, false, true, 6, nullptr},
    };
    // The cases share one fixture, so each pass sets the fields, template and mode again and
    // empties the recorders. Without that, the VIN cleared in the first case would still be
    // missing in the template cases.
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        enter(fixture::sampleFields());
        if (c.clearVin)
            setText("le_VIN", QString());
        templatePath = c.missingTemplate
                           ? path(QStringLiteral("none.htm"))
                           : QStringLiteral(PROFILON_SOURCE_DIR "/html/printMeasureQB.htm");
        remote = c.remote;
        statusCodes.clear();
        messages.clear();
        EXPECT_FALSE(report(context())->buildReport());
        EXPECT_EQ(statusCodes, QList<int>{c.statusCode});
        if (c.message) {
            // Stops the test before messages[0] is read from an empty list.
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages[0].title, QStringLiteral("打印"));
            EXPECT_EQ(messages[0].text, QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(messages.isEmpty());
        }
    }
}

TEST_F(ReportControllerTest, printToPdf_writesOneA4PageWithoutDialog) {
    enter(fixture::sampleFields());
    bool dialogShown = false;
    ui::records::RecordsContext c = context();
    // The hook would accept the print and set the flag, so a flag that is still false proves that
    // it was never called.
    c.confirmPrint = [&](QPrinter&) { return dialogShown = true; };
    ASSERT_TRUE(report(c)->printToPdf(path(QStringLiteral("r.pdf"))));
    EXPECT_FALSE(dialogShown);
    QFile f(path(QStringLiteral("r.pdf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const fixture::PdfDocument pdf(f.readAll());
    ASSERT_EQ(pdf.pageSizes().size(), 1);
    // A4 is 297 mm high, and 297 / 25.4 * 72 is about 842 points.
    EXPECT_NEAR(pdf.pageSizes()[0].height(), 842, 1.0);
    EXPECT_TRUE(pdf.text().contains(QStringLiteral("01201407090001")));
}

TEST_F(ReportControllerTest, printHtml_printsOnePageOnlyWhenTheDialogIsAccepted) {
    enter(fixture::sampleFields());
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "cancelled");
        const QString file = path(accept ? QStringLiteral("a.pdf") : QStringLiteral("c.pdf"));
        ui::records::RecordsContext c = context();
        bool screenResolution = false;
        // Takes the place of the print dialog: it sends the output to a PDF file and gives the
        // user's answer. The file name is set even when the answer is no, so a missing file shows
        // that nothing was printed.
        c.confirmPrint = [&](QPrinter& printer) {
            screenResolution = printer.resolution() == printer.QPaintDevice::logicalDpiX() ||
                               printer.resolution() <= 120;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            printer.setPageSize(QPageSize(QPageSize::Letter)); // the layout overrides it
            return accept;
        };
        report(c)->printHtml();
        EXPECT_TRUE(screenResolution);
        EXPECT_EQ(QFileInfo::exists(file), accept);
        if (accept) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const fixture::PdfDocument pdf(f.readAll());
            ASSERT_EQ(pdf.pageSizes().size(), 1);
            // A4 measures about 595 by 842 points and Letter 612 by 792, so these two checks fail
            // if the hook's page size survives.
            EXPECT_NEAR(pdf.pageSizes()[0].width(), 595, 1.0);
            EXPECT_NEAR(pdf.pageSizes()[0].height(), 842, 1.0);
        }
    }
}

} // namespace
