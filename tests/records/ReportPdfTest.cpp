#include "tools/report/ReportCommand.h"

#include "PdfText.h"
#include "StationTree.h"

#include <QFileInfo>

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

    const QList<fixture::PdfPage> pages = doc.pages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_NEAR(pages[0].mediaBox.width(), 595, 1.0);
    EXPECT_NEAR(pages[0].mediaBox.height(), 842, 1.0);

    const QString text = doc.text();
    EXPECT_TRUE(text.contains(kSerial)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("外廓尺寸检测报告")));
    EXPECT_TRUE(text.contains(QStringLiteral("京C33333")));
    EXPECT_TRUE(text.contains(QStringLiteral("2014年07月09日10:15")));
    // Length and width pass, height fails (64 mm, 4.22 % on a new vehicle).
    EXPECT_TRUE(text.contains(QStringLiteral("4500-30-0.66合格"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1580644.22不合格"))) << text.toStdString();
    // The one archived picture that exists is embedded; the missing one is not.
    EXPECT_EQ(pdf.count("/Subtype /Image"), 1);
}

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
        ReportOptions o = options();
        c.change(o);
        QString errors;
        EXPECT_EQ(tools::report::runReport(o, errors), c.exitCode);
        EXPECT_TRUE(errors.contains(QString::fromLatin1(c.message))) << errors.toStdString();
        EXPECT_FALSE(QFileInfo::exists(o.output));
    }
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
