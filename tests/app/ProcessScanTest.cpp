/*
 * Checks the search for a running program by name in a /proc tree. The answer has three states:
 * true, false, or no value when the tree cannot be read. The live tests use the system's own
 * /proc, while the parameterised ones build a small tree in a temporary directory and pass it as
 * the root, so the matching rules do not depend on what is running.
 */
#include "app/ProcessScan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ProcessScanLive, ownExecutableName_isFound) {
    // The test program is the one process sure to be running, so its own file name must be found.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_EQ(app::isProcessRunning(self), std::optional<bool>(true));
}

TEST(ProcessScanLive, madeUpName_isNotFound) {
    // The expected value is a definite false, which also shows that the live /proc could be read.
    EXPECT_EQ(app::isProcessRunning(QStringLiteral("noSuchUpdater-7f3a9c")),
              std::optional<bool>(false));
}

TEST(ProcessScanLive, missingProcRoot_isUnavailable) {
    QTemporaryDir dir;
    EXPECT_EQ(app::isProcessRunning(QStringLiteral("x"), dir.filePath(QStringLiteral("gone"))),
              std::nullopt);
}

// A hand-made /proc tree: each entry is (directory, comm, cmdline).
struct FakeProcess {
    // The directory name stands for the process id. cmdline is a QByteArray because its arguments
    // are separated by NUL bytes, which would end a plain C string.
    const char* dir;
    const char* comm;
    QByteArray cmdline;
};

struct ScanCase {
    const char* name;
    const char* lookFor;
    bool found;
};
void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.name;
}

class FakeProcScanTest : public ::testing::TestWithParam<ScanCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        // The explicit lengths keep the NUL bytes: "/sbin/init" is 10, "splash" is 6, and a NUL
        // after each makes 18.
        const FakeProcess processes[] = {
            {"1", "systemd\n", QByteArray("/sbin/init\0splash\0", 18)},
            {"4711", "autoUpdate\n", QByteArray("./autoUpdate\0", 13)},
            {"4800", "averyveryveryl\n", QByteArray("/opt/x/averyveryverylongname\0-v\0", 32)},
            // Not a process: /proc also holds named entries that carry a comm-like file.
            {"self-ish", "hidden\n", QByteArray("hidden\0", 7)},
        };
        for (const FakeProcess& p : processes) {
            QDir(root_.path()).mkpath(QString::fromLatin1(p.dir));
            write(QString::fromLatin1(p.dir) + QStringLiteral("/comm"), QByteArray(p.comm));
            write(QString::fromLatin1(p.dir) + QStringLiteral("/cmdline"), p.cmdline);
        }
        // A process can end between listing the directory and reading its files. Such an entry
        // must not spoil the answer for the others.
        QDir(root_.path()).mkpath(QStringLiteral("9999")); // vanished: no files
    }
    // The file is closed when f goes out of scope, so its bytes are written before the scan
    // starts.
    void write(const QString& rel, const QByteArray& bytes) {
        QFile f(root_.filePath(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir root_;
};

TEST_P(FakeProcScanTest, name_foundOnlyWhenAProcessCarriesIt) {
    EXPECT_EQ(app::isProcessRunning(QString::fromLatin1(GetParam().lookFor), root_.path()),
              std::optional<bool>(GetParam().found));
}

// The long name is cut short in comm and is found through the last path part of the first
// argument, "/opt/x/averyveryverylongname". "splash" is a second argument of process 1 and does
// not count, and "hidden" appears only under a directory whose name is not a number.
INSTANTIATE_TEST_SUITE_P(Names, FakeProcScanTest,
                         ::testing::Values(ScanCase{"byComm", "autoUpdate", true},
                                           ScanCase{"caseMatters", "autoupdate", false},
                                           ScanCase{"windowsName", "autoUpdate.exe", false},
                                           ScanCase{"longNameByCommandLine",
                                                    "averyveryverylongname", true},
                                           ScanCase{"commandLineArgumentIgnored", "splash", false},
                                           ScanCase{"nonNumericEntryIgnored", "hidden", false},
                                           ScanCase{"prefixIsNoMatch", "autoUpd", false},
                                           ScanCase{"emptyName", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
