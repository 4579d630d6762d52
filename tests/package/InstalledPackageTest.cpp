// The Debian package unpacked into a temporary root with dpkg-deb: its programs run from there
// find their shared files under the root's share/profilon, never in the source or build tree.

#include "PdfDocument.h"
#include "StationTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What one child process left behind. exitCode stays at -1 unless the process ended by itself, so
// a crash, a timeout or a program that did not start can't pass for a clean exit 0.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString errors;
};

// The newest package of the build, unpacked with dpkg-deb into a root of its own.
class InstalledPackage {
public:
    // A constructor can't return a failure, so the outcome is left in noDpkgDeb or problem, and
    // PackageTest::SetUp reads them before a test touches the root. After an early return debFile
    // is still empty and nothing has been unpacked.
    InstalledPackage() {
        if (QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty()) {
            noDpkgDeb = true;
            return;
        }
        // QDir::Time puts the newest file first, so with several versions left in the build
        // directory first() takes the one built last.
        const QFileInfoList debs =
            QDir(QStringLiteral(PROFILON_PACKAGE_DIR))
                .entryInfoList({QStringLiteral("profilon_*.deb")}, QDir::Files, QDir::Time);
        if (debs.isEmpty()) {
            problem = QStringLiteral("no package in " PROFILON_PACKAGE_DIR);
            return;
        }
        debFile = debs.first().absoluteFilePath();
        const ToolRun unpack = dpkgDeb({QStringLiteral("-x"), debFile, root_.path()});
        if (!root_.isValid() || unpack.exitCode != 0)
            problem = QStringLiteral("dpkg-deb -x failed: ") + unpack.errors;
    }

    QString problem;        // why there is no unpacked root
    bool noDpkgDeb = false; // the package tools are missing: skip
    // Absolute path of the chosen package. The tests need it after unpacking too, because -x
    // writes out only the files to install, while the dependencies and maintainer scripts have to
    // be asked from the .deb.
    QString debFile;

    // QTemporaryDir::filePath refuses absolute names, so relative is written without a leading
    // slash, as in "usr/bin/lanesim". An empty string gives the root itself.
    QString path(const QString& relative) const { return root_.filePath(relative); }
    QString program(const QString& name) const { return path(QStringLiteral("usr/bin/") + name); }
    QString data(const QString& relative) const {
        return path(QStringLiteral("usr/share/profilon/") + relative);
    }

    // Runs a program of the package in dir, with a configuration home of its own.
    ToolRun run(const QString& name, const QStringList& arguments, const QString& dir) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The remaining environment is inherited. Only the configuration home moves into the
        // temporary root, so that settings of the user who runs the tests don't steer the program.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir);
        // The full path is started, not the bare name, so a program of the same name on PATH can't
        // stand in for the installed one.
        p.start(program(name), arguments);
        ToolRun r;
        // waitForFinished also returns false when the program could not be started, so that case
        // ends here as well, with exitCode -1. The second wait collects the killed process before
        // p is destroyed.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            r.errors = QStringLiteral("did not finish");
            return r;
        }
        // After a crash QProcess has no meaningful exit code, hence the -1.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.errors = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // Static because it needs no unpacked root: the constructor uses it to make one, and the tests
    // use it to query debFile. On a timeout, crash or failed start exitCode stays at -1, and the
    // output that had arrived is still returned.
    static ToolRun dpkgDeb(const QStringList& arguments) {
        QProcess p;
        p.start(QStringLiteral("dpkg-deb"), arguments);
        ToolRun r;
        if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit)
            r.exitCode = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.errors = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

private:
    // Removes the unpacked tree when the object goes. A test may therefore change installed files,
    // as the replay test does with the catalogue, without the next test seeing it.
    QTemporaryDir root_;
};

// GoogleTest builds a new fixture for each test, so each one unpacks the package again. Two trees
// are in play: package->path() points into the unpacked package, the bare path() into the station
// tree of the base fixture.
class PackageTest : public fixture::StationTreeTest {
protected:
    void SetUp() override {
        package = std::make_unique<InstalledPackage>();
        // The skip returns from SetUp and the test body is not run. The same holds for a failed
        // assertion on problem, so the bodies can rely on an unpacked root. The station tree is
        // only set up after both checks.
        if (package->noDpkgDeb)
            GTEST_SKIP() << "dpkg-deb is missing (scripts/setup-deps installs it)";
        ASSERT_TRUE(package->problem.isEmpty()) << package->problem.toStdString();
        fixture::StationTreeTest::SetUp();
    }

    std::unique_ptr<InstalledPackage> package;
};

// Checks the unpacked files first, then the control data that only the .deb holds. The list is
// checked with EXPECT, so one run names all the missing files instead of stopping at the first.
TEST_F(PackageTest, layout_programsSharedFilesDesktopEntryAndDependencies) {
    const char* const files[] = {
        "usr/bin/profilon",
        "usr/bin/profilon-station",
        "usr/bin/profilon-lane",
        "usr/bin/profilon-replay",
        "usr/bin/profilon-report",
        "usr/bin/profilon-net",
        "usr/bin/profilon-host",
        "usr/bin/profilon-scan",
        "usr/bin/lanesim",
        "usr/bin/inspection-service",
        "usr/bin/profilon-office",
        "usr/bin/profilon-db",
        "usr/share/doc/profilon/copyright",
        "usr/share/doc/profilon/changelog.gz",
        "lib/systemd/system/profilon-office.service",
        "usr/share/profilon/html/printMeasureQB.htm",
        "usr/share/profilon/lanesim/vehicles.json",
        "usr/share/profilon/lanesim/RAZ4odevIzaruv.ini",
        "usr/share/profilon/soap/jcjkServiceSoapBinding.wsdl",
        "usr/share/profilon/inspection-service/vehicles.json",
        "usr/share/applications/profilon.desktop",
        "usr/share/icons/hicolor/scalable/apps/profilon.svg",
        "usr/share/polkit-1/rules.d/50-profilon-set-time.rules",
    };
    for (const char* file : files) {
        const QFileInfo info(package->path(QString::fromLatin1(file)));
        EXPECT_TRUE(info.isFile() && info.size() > 0) << file;
        if (QByteArray(file).startsWith("usr/bin/")) {
            EXPECT_TRUE(info.isExecutable()) << file;
        }
    }
    // Nothing of the build: no test programs, benchmarks or static libraries.
    QDirIterator all(package->path(QStringLiteral("usr")), QDir::Files, QDirIterator::Subdirectories);
    // Names are compared relative to the root. Otherwise a temporary directory whose own path
    // contained "bench_" or "_tests" would make all files fail.
    const QDir root(package->path(QString()));
    while (all.hasNext()) {
        const QString file = root.relativeFilePath(all.next());
        EXPECT_FALSE(file.endsWith(QStringLiteral(".a")) || file.contains(QStringLiteral("_tests")) ||
                     file.contains(QStringLiteral("bench_")))
            << file.toStdString();
    }

    QFile desktop(package->path(QStringLiteral("usr/share/applications/profilon.desktop")));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QByteArray entry = desktop.readAll();
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    // The newlines on both sides pin the whole line: "TryExec=profilon-station" or an Exec line
    // with further arguments would not match.
    EXPECT_TRUE(entry.contains("\nExec=profilon-station\n"));
    EXPECT_TRUE(entry.contains("\nIcon=profilon\n"));

    // polkit lets the station's group set the clock through the time service, and nothing else.
    QFile rule(package->path(QStringLiteral("usr/share/polkit-1/rules.d/50-profilon-set-time.rules")));
    ASSERT_TRUE(rule.open(QIODevice::ReadOnly));
    const QByteArray rules = rule.readAll();
    EXPECT_TRUE(rules.contains("action.id == \"org.freedesktop.timedate1.set-time\""));
    EXPECT_TRUE(rules.contains("subject.isInGroup(\"profilon\")"));
    // Counted over the whole file, so a second grant fails the test even when both strings above
    // are present.
    EXPECT_EQ(rules.count("polkit.Result.YES"), 1);
    // With a control file's name after the package, dpkg-deb -I prints that file. The script has
    // to create the group that the polkit rule names.
    const ToolRun postinst = InstalledPackage::dpkgDeb({QStringLiteral("-I"), package->debFile, QStringLiteral("postinst")});
    EXPECT_EQ(postinst.exitCode, 0) << postinst.errors.toStdString();
    EXPECT_TRUE(postinst.out.contains(QStringLiteral("addgroup --system profilon"))) << postinst.out.toStdString();

    // dpkg-shlibdeps found the linked libraries; the plugins and fonts are declared by hand.
    const ToolRun depends = InstalledPackage::dpkgDeb({QStringLiteral("-f"), package->debFile,
                                                   QStringLiteral("Depends")});
    ASSERT_EQ(depends.exitCode, 0) << depends.errors.toStdString();
    // The space after "libqt6sql6" matters: without it "libqt6sql6-sqlite" would satisfy the check
    // and a missing library dependency would go unnoticed.
    for (const char* dependency : {"libc6", "libqt6core6", "libqt6gui6", "libqt6sql6 ",
                                   "libjpeg62-turbo", "libqt6sql6-sqlite", "fonts-noto-cjk"})
        EXPECT_TRUE(depends.out.contains(QString::fromLatin1(dependency)))
            << dependency << " not in " << depends.out.toStdString();
}

// The installed simulator reads the installed catalogue (cut down there to one vehicle, its list
// follows), records a passage, and the installed replay measures it.
TEST_F(PackageTest, replay_measuresAPassageTheInstalledSimulatorRecorded) {
    const QString work = path(QStringLiteral("bin"));
    const ToolRun list = package->run(QStringLiteral("lanesim"), {QStringLiteral("list")}, work);
    ASSERT_EQ(list.exitCode, 0) << list.errors.toStdString();
    // MultilineOption lets ^ match at the start of the H11 row wherever it stands in the list.
    // Groups 2 to 4 are length, width and height in the order the row prints them; group 1 is not
    // used here.
    static const QRegularExpression vehicleLine(
        QStringLiteral("^H11\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch truth = vehicleLine.match(list.out);
    ASSERT_TRUE(truth.hasMatch()) << list.out.toStdString();
    const int length = truth.captured(2).toInt();
    const int width = truth.captured(3).toInt();
    const int height = truth.captured(4).toInt();

    // Only H11 in the installed catalogue: the list must follow it.
    QFile catalogueFile(package->data(QStringLiteral("lanesim/vehicles.json")));
    ASSERT_TRUE(catalogueFile.open(QIODevice::ReadOnly));
    QJsonObject catalogue = QJsonDocument::fromJson(catalogueFile.readAll()).object();
    catalogueFile.close();
    QJsonArray onlyH11;
    for (const auto& v : catalogue[QStringLiteral("vehicles")].toArray())
        if (v.toObject()[QStringLiteral("code")].toString() == QLatin1String("H11"))
            onlyH11.append(v);
    // Exactly one match is required, otherwise the shortened list and the recording below would
    // not be about the vehicle whose dimensions were just read.
    ASSERT_EQ(onlyH11.size(), 1);
    catalogue[QStringLiteral("vehicles")] = onlyH11;
    // The old text is already parsed and the file closed. Truncate is needed because the new
    // catalogue is shorter, and a leftover tail would break the JSON.
    ASSERT_TRUE(catalogueFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    catalogueFile.write(QJsonDocument(catalogue).toJson());
    catalogueFile.close();
    const ToolRun shortList = package->run(QStringLiteral("lanesim"), {QStringLiteral("list")}, work);
    ASSERT_EQ(shortList.exitCode, 0);
    // trimmed() drops the final newline, which would otherwise count as a third, empty line. The
    // two lines left are the H11 row and one other.
    EXPECT_EQ(shortList.out.trimmed().split(QLatin1Char('\n')).size(), 2) << shortList.out.toStdString();

    const ToolRun record = package->run(
        QStringLiteral("lanesim"),
        {QStringLiteral("record"), QStringLiteral("--vehicle"), QStringLiteral("H11"),
         QStringLiteral("--speed"), QStringLiteral("1000"), QStringLiteral("--out"), path(QStringLiteral("rec"))},
        work);
    ASSERT_EQ(record.exitCode, 0) << record.errors.toStdString();
    // The simulator's whole standard output is taken as the stem of the recording's path, to which
    // "1.rec" is added. Any further line printed there would break the path.
    const QString base = record.out.trimmed();
    ASSERT_TRUE(QFileInfo::exists(base + QStringLiteral("1.rec"))) << base.toStdString();

    const ToolRun replay = package->run(
        QStringLiteral("profilon-replay"),
        {QStringLiteral("--ini"), package->data(QStringLiteral("lanesim/RAZ4odevIzaruv.ini")),
         base + QStringLiteral("1.rec")},
        work);
    ASSERT_EQ(replay.exitCode, 0) << replay.errors.toStdString() << replay.out.toStdString();
    static const QRegularExpression result(
        QStringLiteral("length (\\d+) mm  width (\\d+) mm  height (\\d+) mm"));
    const QRegularExpressionMatch m = result.match(replay.out);
    ASSERT_TRUE(m.hasMatch()) << replay.out.toStdString();
    // The truth is what the simulator listed, in millimetres. For a listed length of 4500 the
    // replay may report 4400 to 4600, both ends included.
    EXPECT_NEAR(m.captured(1).toInt(), length, 100);
    EXPECT_NEAR(m.captured(2).toInt(), width, 100);
    EXPECT_NEAR(m.captured(3).toInt(), height, 100);
}

// The installed report command in a station tree without html/: the installed template.
TEST_F(PackageTest, report_rendersAStoredRecordWithTheInstalledTemplate) {
    // Asserted, not just called: remove() returns false if the station tree had no such template,
    // and the test would then no longer show that the installed one takes over.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("html/printMeasureQB.htm"))));
    // The output and settings names are relative, so they are resolved in the working directory
    // given last. That is why the PDF is read back from bin/.
    const ToolRun report = package->run(QStringLiteral("profilon-report"),
                                    {QStringLiteral("--id"), kSerial, QStringLiteral("--out"),
                                     QStringLiteral("r.pdf"), QStringLiteral("--settings"),
                                     QStringLiteral("settings.ini")},
                                    path(QStringLiteral("bin")));
    ASSERT_EQ(report.exitCode, 0) << report.errors.toStdString();
    const QByteArray pdf = readAll(path(QStringLiteral("bin/r.pdf")));
    ASSERT_TRUE(pdf.startsWith("%PDF-")) << pdf.left(16).toStdString();
    const fixture::PdfDocument doc(pdf);
    ASSERT_EQ(doc.pageSizes().size(), 1);
    EXPECT_TRUE(doc.text().contains(QStringLiteral("外廓尺寸检测报告")));
    EXPECT_TRUE(doc.text().contains(kSerial));
}

} // namespace
