// The installed command as the station runs it: in bin/ of a station tree, defaults relative
// to the working directory, no display and no QT_QPA_PLATFORM.

#include "PdfDocument.h"
#include "StationTree.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// Starts the built command as a separate process inside the station tree and judges it by exit
// code, error output and the PDF it writes.
class ReportCommandProcessTest : public fixture::StationTreeTest {
protected:
    // Returns the exit code, or -1 if the process crashed, so that a crash can't match an expected
    // code.
    int run(const QStringList& arguments, QByteArray* errors = nullptr) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        // Points the configuration into the test's directory, so that the user's own settings have
        // no influence.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(path(QStringLiteral("bin")));
        p.start(QStringLiteral(PROFILON_REPORT), arguments);
        EXPECT_TRUE(p.waitForFinished(60000));
        if (errors)
            *errors = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

TEST_F(ReportCommandProcessTest, stationTree_defaultsFindDatabaseAndTemplate) {
    QByteArray errors;
    // The relative names resolve against the working directory bin, which is why the result is
    // read from bin/r.pdf.
    ASSERT_EQ(run({"--id", kSerial, "--out", "r.pdf", "--settings", "settings.ini"}, &errors), 0)
        << errors.toStdString();
    const fixture::PdfDocument doc(readAll(path(QStringLiteral("bin/r.pdf"))));
    EXPECT_EQ(doc.pageSizes().size(), 1);
    EXPECT_TRUE(doc.text().contains(kSerial));
}

TEST_F(ReportCommandProcessTest, unknownId_exitsWithThreeAndSaysWhy) {
    QByteArray errors;
    EXPECT_EQ(run({"--id", "NOSUCH", "--out", "r.pdf"}, &errors), 3);
    EXPECT_TRUE(errors.contains("no record with id NOSUCH")) << errors.toStdString();
    // Missing arguments give 1 and an unknown id gives 3, so a calling script can tell them apart.
    EXPECT_EQ(run({"--out", "r.pdf"}, &errors), 1);
    EXPECT_TRUE(errors.contains("--id and --out are required"));
}

} // namespace
