// profilon-replay as a user runs it: recorded passages in, one JSON line per passage and an exit
// status out.

#include "tools/lanesim/Catalogue.h"
#include "tools/lanesim/LaneConfig.h"
#include "tools/lanesim/PassageRecorder.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <fstream>

namespace {

struct ReplayRun {
    int exitCode = -1;
    QList<QJsonObject> results;
    QString errors;
};

ReplayRun replay(const QStringList& arguments) {
    QProcess process;
    process.start(PROFILON_REPLAY, arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    ReplayRun run;
    run.exitCode = process.exitCode();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            run.results << QJsonDocument::fromJson(line).object();
    return run;
}

class ReplayCommand : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString ini = dir.filePath("RAZ4odevIzaruv.ini");

    void SetUp() override { writeIni(1389); }
    void writeIni(int limit) {
        std::ifstream in(lanesim::defaultLaneIniPath());
        std::ofstream out(ini.toStdString());
        for (std::string line; std::getline(in, line);)
            out << (line.rfind("LimitVelocity=", 0) == 0 ? "LimitVelocity=" + std::to_string(limit) : line) << "\n";
    }
    // Records the vehicle under `subdir` and returns the passage's base path.
    QString record(const char* code, const QString& subdir, std::time_t entry = 1765620000) {
        std::string error;
        const auto catalogue = lanesim::Catalogue::load(lanesim::defaultCataloguePath(), &error);
        const auto lane = lanesim::loadLaneConfig(lanesim::defaultLaneIniPath(), &error);
        EXPECT_TRUE(catalogue && lane) << error;
        lanesim::PassageOptions options;
        options.entryTime = entry;
        const auto passage = lanesim::recordPassage(*catalogue->find(code), *lane, options,
                                                    dir.filePath(subdir).toStdString(), &error);
        EXPECT_TRUE(passage) << error;
        return QString::fromStdString(passage->basePath);
    }
};

TEST_F(ReplayCommand, measuresAPassageWithItsPictures) {
    const QString base = record("K33", "a");
    const QString pictures = dir.filePath("VMTemp");
    QDir().mkpath(pictures);
    const ReplayRun run = replay({"--json", "--measure-type", "1", "--ini", ini, "--pictures",
                            pictures, base + "1.rec"});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.results.size(), 1);
    const QJsonObject r = run.results[0];
    EXPECT_EQ(r["status"].toString(), "ok");
    EXPECT_EQ(r["measureType"].toInt(), 1);
    EXPECT_NEAR(r["length"].toInt(), 4600, 50);
    EXPECT_NEAR(r["width"].toInt(), 1800, 50);
    EXPECT_NEAR(r["height"].toInt(), 1450, 50);
    for (const char* key : {"leftFender", "rightFender", "cargoBoxWidth", "cargoBoxLength"})
        EXPECT_TRUE(r.contains(key)) << key;
    EXPECT_EQ(r["processing"].toArray().last().toString(), "计算尺寸完成！");
    const QString name = r["imageName"].toString();
    ASSERT_EQ(name.size(), 38);
    const QJsonArray files = r["pictures"].toArray();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].toString(), pictures + "/" + name + "_1.jpg");
    EXPECT_EQ(files[1].toString(), pictures + "/" + name + "_2.jpg");
    for (const auto& file : files)
        EXPECT_GT(QFileInfo(file.toString()).size(), 10000) << file.toString().toStdString();
}

TEST_F(ReplayCommand, exitStatusTellsWhatWentWrong) {
    const QString base = record("K33", "a");
    struct Case {
        QString argument;
        int limit;
        int exitCode;
        QString status;
    } cases[] = {
        {base + "0.rec", 1389, 0, "ok"},
        {base + "Pin.rec", 1389, 2, "file-read-failed"}, // "Pi" stays on the base
        {dir.filePath("nowhere$1.rec"), 1389, 2, "file-read-failed"},
        {base + "F.rec", 500, 3, "over-speed"},
    };
    for (const auto& c : cases) {
        writeIni(c.limit);
        const ReplayRun run = replay({"--json", "--ini", ini, c.argument});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.argument.toStdString();
        ASSERT_EQ(run.results.size(), 1);
        EXPECT_EQ(run.results[0]["status"].toString(), c.status);
    }
    EXPECT_EQ(replay({"--measure-type", "9", base + "1.rec"}).exitCode, 1);
    EXPECT_EQ(replay({"--bogus"}).exitCode, 1);
    EXPECT_EQ(replay({}).exitCode, 1);
}

TEST_F(ReplayCommand, directoryReplaysEveryPassageOnceWithProgress) {
    record("K33", "many", 1765620000);
    record("H11", "many", 1765620100);
    const ReplayRun run = replay({"--json", "--ini", ini, dir.filePath("many")});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.results.size(), 2) << "three record files per passage name it once";
    EXPECT_TRUE(run.errors.contains("[1/2]"));
    EXPECT_TRUE(run.errors.contains("[2/2]"));
}

TEST_F(ReplayCommand, missingPictureDirectoryStillMeasures) {
    const QString base = record("K33", "a");
    const ReplayRun run = replay({"--json", "--ini", ini, "--pictures", dir.filePath("absent"),
                            base + "1.rec"});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.results.size(), 1);
    EXPECT_EQ(run.results[0]["status"].toString(), "ok");
    EXPECT_TRUE(run.results[0]["pictures"].toArray().isEmpty());
}

} // namespace
