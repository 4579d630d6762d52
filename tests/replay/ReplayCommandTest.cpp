// profilon-replay as a user runs it: recorded passages in, one JSON line per passage and an exit
// status out.

#include "ArchivedPassages.h"
#include "ReplayRunner.h"
#include "records/archive/PassageArchiver.h"
#include "tools/lanesim/Catalogue.h"
#include "tools/lanesim/LaneConfig.h"
#include "tools/lanesim/PassageRecorder.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <filesystem>
#include <fstream>

namespace {

struct ReplayRun {
    int exitCode = -1;
    QList<QJsonObject> results;
    QString errors;
    QByteArray out;
};

// Runs the program to its end, for at most two minutes, and reads both channels afterwards. A line
// that is not a JSON object still adds an empty one to the results, so stray output shows up in
// the tests' counts.
ReplayRun replay(const QStringList& arguments) {
    QProcess process;
    process.start(PROFILON_REPLAY, arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    ReplayRun run;
    run.exitCode = process.exitCode();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    run.out = process.readAllStandardOutput();
    for (const QByteArray& line : run.out.split('\n'))
        if (!line.trimmed().isEmpty())
            run.results << QJsonDocument::fromJson(line).object();
    return run;
}

class ReplayCommand : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Initialised from dir, so it has to stay declared after it.
    QString ini = dir.filePath("RAZ4odevIzaruv.ini");

    void SetUp() override { writeIni(1389); }
    // Copies the default lane settings line by line and swaps the LimitVelocity value, overwriting
    // the file of an earlier call. record() reads the default settings instead, so a changed limit
    // reaches the replay but not the recording.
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
        // The base path ends in '$'; callers append 1.rec, 0.rec or F.rec to name one of the
        // passage's files.
        return QString::fromStdString(passage->basePath);
    }
};

TEST_F(ReplayCommand, measuresAPassageWithItsPictures) {
    const QString base = record("K33", "a");
    const QString pictures = dir.filePath("VMTemp");
    // The directory has to exist beforehand: with an absent one the replay still measures but
    // lists no pictures, as missingPictureDirectoryStillMeasures expects.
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
    // Presence is what counts here; for a car the cargo box length is 0, as the batch test below
    // checks.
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

// Status 0 is a measurement, 2 unreadable record files, 3 a vehicle over the limit, and 1 a
// command line the program rejects. A passage that fails still prints its result line, so each
// case expects exactly one.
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
        {QFileInfo(base + "1.rec").path() + "/nowhere$1.rec", 1389, 2, "file-read-failed"},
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

// Both vehicles share one directory tree, so the run has to find two passages among six record
// files. Progress is looked for on the error channel, which leaves standard output to the JSON
// lines.
TEST_F(ReplayCommand, directoryReplaysEveryPassageOnceWithProgress) {
    record("K33", "many", 1765620000);
    record("H11", "many", 1765620100);
    const ReplayRun run = replay({"--json", "--ini", ini, dir.filePath("many")});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.results.size(), 2) << "three record files per passage name it once";
    EXPECT_TRUE(run.errors.contains("[1/2]"));
    EXPECT_TRUE(run.errors.contains("[2/2]"));
}

// A truck (Datas/0), a car (Datas/1), a copy of the car filed under a folder that names no
// measure type (Datas/10) and a dump truck (Datas/8), in that order under one directory; the
// truck is the slowest to evaluate, so on two engines the car is done first.
TEST_F(ReplayCommand, batchOnSeveralEnginesKeepsTheOrderAndEachFoldersType) {
    record("H11", "mixed");
    const QString car = record("K33", "mixed");
    record("H17", "mixed");
    namespace fs = std::filesystem;
    const fs::path odd = dir.filePath("mixed/Datas/10").toStdString();
    // copy_file does not create folders. The copy takes all three record files, so it is a
    // complete passage and its folder name is the one thing wrong with it.
    fs::create_directories(odd);
    for (const char* suffix : {"1.rec", "0.rec", "F.rec"})
        fs::copy_file((car + suffix).toStdString(),
                      odd / ("R20251213_180000$" + std::string(suffix)));

    const QString batch = dir.filePath("mixed");
    const ReplayRun serial = replay({"--json", "--jobs", "1", "--ini", ini, batch});
    const ReplayRun parallel = replay({"--json", "--jobs", "2", "--ini", ini, batch});
    ASSERT_EQ(serial.results.size(), 4) << serial.errors.toStdString();
    // The pictures' names are drawn at random for every evaluation; nothing else may differ.
    auto withoutImageName = [](QList<QJsonObject> results) {
        for (QJsonObject& r : results)
            r.remove("imageName");
        return results;
    };
    EXPECT_EQ(withoutImageName(parallel.results), withoutImageName(serial.results))
        << parallel.out.toStdString() << "\n" << serial.out.toStdString();
    // Progress and complaints are compared as one text, so their order too must not depend on the
    // number of engines.
    EXPECT_EQ(parallel.errors, serial.errors);
    EXPECT_EQ(parallel.exitCode, 1) << "a passage that was not evaluated is an error";
    EXPECT_EQ(serial.exitCode, 1);

    // Folders sort as text, which puts 10 before 8. The /R closing each entry keeps /Datas/1 from
    // matching Datas/10, and -1 stands for a folder without a measure type.
    const struct {
        const char* folder;
        int measureType;
        bool cargoBox;
    } expected[] = {{"/Datas/0/R", 0, true}, {"/Datas/1/R", 1, false}, {"/Datas/10/R", -1, false},
                    {"/Datas/8/R", 8, true}};
    for (int i = 0; i < 4; ++i) {
        const QJsonObject r = parallel.results[i];
        const auto& e = expected[i];
        EXPECT_TRUE(r["passage"].toString().contains(e.folder)) << i << r["passage"].toString().toStdString();
        if (e.measureType < 0) {
            EXPECT_EQ(r["status"].toString(), "unknown-measure-type");
            EXPECT_FALSE(r.contains("length"));
            continue;
        }
        EXPECT_EQ(r["status"].toString(), "ok") << i;
        EXPECT_EQ(r["measureType"].toInt(), e.measureType) << i;
        EXPECT_EQ(r["cargoBoxLength"].toInt() > 0, e.cargoBox) << i << " cargo box " << r["cargoBoxLength"].toInt();
    }
    EXPECT_TRUE(parallel.errors.contains("Datas/10/R20251213_180000$: folder '10' does not name a measure type"))
        << parallel.errors.toStdString();
    // The odd folder is third of four, so its complaint must stand between the third and fourth
    // progress marks even when the other engine is already further on.
    EXPECT_LT(parallel.errors.indexOf("[3/4]"), parallel.errors.indexOf("folder '10'"));
    EXPECT_LT(parallel.errors.indexOf("folder '10'"), parallel.errors.indexOf("[4/4]"));

    // One type for all: the trucks lose their cargo box, the odd folder's car is measured.
    const ReplayRun asCars = replay({"--json", "--jobs", "2", "--measure-type", "1", "--ini", ini, batch});
    EXPECT_EQ(asCars.exitCode, 0) << asCars.errors.toStdString();
    ASSERT_EQ(asCars.results.size(), 4);
    for (const QJsonObject& r : asCars.results) {
        EXPECT_EQ(r["status"].toString(), "ok");
        EXPECT_EQ(r["measureType"].toInt(), 1);
        EXPECT_EQ(r["cargoBoxLength"].toInt(), 0) << r["passage"].toString().toStdString();
    }
    // Index 2 is the copy in Datas/10 and index 1 the original in Datas/1, so equal lengths show
    // that a forced type makes the folder irrelevant.
    EXPECT_EQ(asCars.results[2]["length"].toInt(), parallel.results[1]["length"].toInt())
        << "the copy is the car's passage";

    EXPECT_EQ(replay({"--jobs", "0", batch}).exitCode, 1);
}

// These folders are not created, so the answer has to come from the path's text. Doubled slashes,
// . and .. are resolved before the last folder is taken: Datas/3/sub/../0/R1$ becomes
// Datas/3/0/R1$ and gives 0. The folder name is handed back even when there is no type, which lets
// a message quote it.
TEST(ReplayFolder, measureTypeIsTheNameOfTheFolderHoldingThePassage) {
    const struct {
        std::string base;
        std::optional<int> type;
        const char* folder;
    } cases[] = {
        {"x/Datas//3//R20261213_101010$", 3, "3"}, // as the station names a passage
        {"/lane/Datas/15/R20261213_101010$", 15, "15"},
        {"Datas/8/./R1$", 8, "8"},
        {"Datas/3/sub/../0/R1$", 0, "0"},
        {"Datas/9/R1$", std::nullopt, "9"},   // no such evaluation
        {"Datas/03/R1$", std::nullopt, "03"}, // the station writes "%d"
        {"Datas/-1/R1$", std::nullopt, "-1"},
        {"Datas/R1$", std::nullopt, "Datas"},
    };
    for (const auto& c : cases) {
        std::string folder;
        EXPECT_EQ(replay::folderMeasureType(c.base, &folder), c.type) << c.base;
        EXPECT_EQ(folder, c.folder) << c.base;
    }
}

TEST_F(ReplayCommand, missingPictureDirectoryStillMeasures) {
    const QString base = record("K33", "a");
    const ReplayRun run = replay({"--json", "--ini", ini, "--pictures", dir.filePath("absent"),
                            base + "1.rec"});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.results.size(), 1);
    EXPECT_EQ(run.results[0]["status"].toString(), "ok");
    // toArray gives an empty array for a missing key as well, so this accepts a result with an
    // empty pictures entry or none.
    EXPECT_TRUE(run.results[0]["pictures"].toArray().isEmpty());
}

// The station has moved the passages into their month's archive; the replay takes the archive,
// or one record file in it, and measures exactly what it measured from the files.
TEST_F(ReplayCommand, archivedPassagesMeasureAsTheirFilesDid) {
    const QString truck = record("H11", "station", 1765620000); // 2025-12-13, Datas/0
    const QString car = record("K33", "station", 1765620100);   // Datas/1
    const QString datas = dir.filePath("station/Datas");
    const ReplayRun fromFiles = replay({"--json", "--jobs", "1", "--ini", ini, datas});
    ASSERT_EQ(fromFiles.results.size(), 2) << fromFiles.errors.toStdString();

    const std::atomic<bool> never{false};
    // 13 December to 20 January is 38 days, beyond the 30 given here, so both passages are due,
    // and as both date from December 2025 they share one archive.
    const auto archived = records::archive::archivePassages(datas, QDate(2026, 1, 20), 30, never);
    ASSERT_EQ(archived.months, QStringList{"202512"}) << archived.problems.join('\n').toStdString();
    // With the loose files gone, the runs below can take their measurements from the archive
    // alone.
    ASSERT_FALSE(QFileInfo::exists(truck + "1.rec"));
    const QString archive = datas + "/Archive/202512.tar.zst";

    auto sameMeasurement = [](QJsonObject r) {
        r.remove("imageName");
        r.remove("passage");
        return r;
    };
    const ReplayRun all = replay({"--json", "--jobs", "1", "--ini", ini, archive});
    EXPECT_EQ(all.exitCode, 0) << all.errors.toStdString();
    ASSERT_EQ(all.results.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(sameMeasurement(all.results[i]), sameMeasurement(fromFiles.results[i])) << i;
    // An archived passage is reported as archive path, type folder and name without a record
    // suffix, so the car's ends in 202512.tar.zst/1/ and its name.
    const QString carName = QFileInfo(car).fileName();
    EXPECT_EQ(all.results[1]["passage"].toString(), archive + "/1/" + carName);

    // Naming the 0.rec member selects the whole passage, and type 1 comes from the folder inside
    // the archive, since no --measure-type is given.
    const ReplayRun one = replay({"--json", "--ini", ini, archive + "/1/" + carName + "0.rec"});
    EXPECT_EQ(one.exitCode, 0) << one.errors.toStdString();
    ASSERT_EQ(one.results.size(), 1);
    EXPECT_EQ(sameMeasurement(one.results[0]), sameMeasurement(fromFiles.results[1]));
    EXPECT_EQ(one.results[0]["measureType"].toInt(), 1);

    // An archive not written by the station: a link under a record's name is not followed.
    const QString forged = dir.filePath("forged");
    QDir().mkpath(forged + "/1");
    // The link points at a file that does exist, so the refusal comes from its being a link and
    // not from a dangling target.
    ASSERT_TRUE(QFile::link(ini, forged + "/1/R20251213_101010$1.rec"));
    QProcess tar;
    // Needs a tar with zstd support on the path. tar stores a link as a link unless told to follow
    // it, and -C makes the member name start at 1/, as in the station's archive.
    tar.start("tar", {"--zstd", "-cf", dir.filePath("forged.tar.zst"), "-C", forged, "1/R20251213_101010$1.rec"});
    ASSERT_TRUE(tar.waitForFinished());
    ASSERT_EQ(tar.exitCode(), 0);
    const ReplayRun linked = replay({"--json", "--ini", ini, dir.filePath("forged.tar.zst")});
    // Unlike an unreadable loose file, which gives status 2 and a result line, a rejected archive
    // gives 1 and prints no result.
    EXPECT_EQ(linked.exitCode, 1);
    EXPECT_TRUE(linked.results.isEmpty());
    EXPECT_TRUE(linked.errors.contains("is not a plain file")) << linked.errors.toStdString();

    // Names that are not an archived passage's record are refused before anything is unpacked.
    for (const QString& wrong : {archive + "/../../x$1.rec", archive + "/1/R20251213_000000$1.rec", archive + "/1",
                                 dir.filePath("none.tar.zst")}) {
        // In turn: a path climbing out of the archive, a well-formed name the archive does not
        // hold, a type folder without a record, and an archive that does not exist.
        const ReplayRun refused = replay({"--json", "--ini", ini, wrong});
        EXPECT_EQ(refused.exitCode, 1) << wrong.toStdString();
        EXPECT_TRUE(refused.results.isEmpty()) << wrong.toStdString();
        EXPECT_TRUE(refused.errors.contains(wrong)) << refused.errors.toStdString();
    }
}

// The split falls after the last component ending in .tar.zst, so an earlier folder with that
// ending stays part of the archive path. An archive named without a member is accepted and leaves
// the member empty. The ending alone, with no name before it, does not count as an archive.
TEST(ReplayArchive, archivedArgumentSplitsTheArchiveFromTheMember) {
    const struct {
        const char* argument;
        bool archived;
        const char* archive;
        const char* member;
    } cases[] = {
        {"Datas/Archive/202512.tar.zst", true, "Datas/Archive/202512.tar.zst", ""},
        {"Datas/Archive/202512.tar.zst/1/R20251213_101010$1.rec", true, "Datas/Archive/202512.tar.zst",
         "1/R20251213_101010$1.rec"},
        {"a.tar.zst/b.tar.zst/0/R1$1.rec", true, "a.tar.zst/b.tar.zst", "0/R1$1.rec"},
        {"Datas/0/R20251213_101010$1.rec", false, "", ""},
        {"Datas/Archive", false, "", ""},
        {".tar.zst", false, "", ""},
        {"202512.tar", false, "", ""},
    };
    for (const auto& c : cases) {
        const auto a = replay::archivedArgument(c.argument);
        ASSERT_EQ(a.has_value(), c.archived) << c.argument;
        if (a) {
            EXPECT_EQ(a->archive, c.archive);
            EXPECT_EQ(a->member, c.member);
        }
    }
}

} // namespace
