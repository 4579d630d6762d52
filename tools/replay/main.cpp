// profilon-replay: evaluates recorded passages without a lane, as the station's offline test.
//
//   profilon-replay [--measure-type N] [--jobs N] [--pictures DIR] [--pin] [--ini PATH] [--json] FILE|DIR...

#include "ArchivedPassages.h"
#include "ReplayRunner.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// The status for a command line that is turned down before any passage is replayed. main also
// returns a plain 1 when no passage is found, or when an argument or passage could not be handled
// and none of 2, 3 and 4 applies.
constexpr int kExitUsage = 1; // 2 means a record could not be read

// toInt gives 0 for text that is not a number, and 0 is a valid measure type, so ok has to be
// tested as well: "abc" would otherwise pass as type 0. "9" converts but is refused by
// isMeasureType. value is overwritten even when the answer is false, so callers use it only after
// true.
bool parseMeasureType(const QString& text, int& value) {
    bool ok = false;
    value = text.toInt(&ok);
    return ok && replay::isMeasureType(value);
}

// A passage that was not evaluated, in the form of the others: its base and why.
constexpr const char* kUnknownTypeStatus = "unknown-measure-type";

// One line per passage on stdout. A passage that was not measured has no dimensions to show, so
// its line ends after the status name.
void printText(const engine::MeasurementResult& r) {
    if (!r.measured()) {
        std::printf("%s  %s\n", r.passageBase.c_str(), engine::statusName(r.status));
        return;
    }
    const engine::ScanCompleteValues v = engine::scanCompleteValues(r);
    std::printf("%s  length %d mm  width %d mm  height %d mm", r.passageBase.c_str(), v.length, v.width, v.height);
    // One nonzero value is enough to print the whole second part, so a vehicle with only a left
    // side of 40 gives "sides 40/0 mm  cargo box 0 x 0 mm".
    if (v.leftfender || v.rightfender || v.cargoboxwidth || v.cargoboxlength)
        std::printf("  sides %d/%d mm  cargo box %d x %d mm", v.leftfender, v.rightfender, v.cargoboxlength,
                    v.cargoboxwidth);
    std::printf("\n");
}

// Archived passages are evaluated from a temporary copy but named as the archive holds them.
using UnpackedFolders = std::vector<std::pair<std::string, std::string>>; // copy's folder/, archive/

// Swaps the temporary folder at the start of a path for the archive it came from: with the pair
// "T/0/" and "M.tar.zst/", "T/0/3/P" becomes "M.tar.zst/3/P". rfind from position 0 matches only
// at the start. The slash ending each copy keeps "T/1/" from matching a path under "T/10/". A path
// under none of the folders came from disk and is returned as it is.
std::string archivedName(const std::string& path, const UnpackedFolders& unpacked) {
    for (const auto& [copy, archive] : unpacked)
        if (path.rfind(copy, 0) == 0)
            return archive + path.substr(copy.size());
    return path;
}

// Works on a copy because the callback gets the passage as const. The base is held twice and both
// are renamed: the outer one serves the progress and error lines, the one in the result serves the
// printed result. imageName keeps the engine's value, since writtenPictures looks the files up by
// it.
replay::PassageReplay asArchived(const replay::PassageReplay& evaluated, const UnpackedFolders& unpacked) {
    replay::PassageReplay passage = evaluated;
    passage.passageBase = archivedName(passage.passageBase, unpacked);
    if (passage.result)
        passage.result->passageBase = archivedName(passage.result->passageBase, unpacked);
    return passage;
}

} // namespace

// Checks the options, unpacks archive arguments, collects the passages and replays them, printing
// each as it is handed over. Results go to stdout; progress, engine log and problems go to stderr,
// so --json output can be piped on its own.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("profilon-replay"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Evaluates recorded passages exactly as the station's offline test does.\n"
        "Exit status: 0 all measured, 2 a record could not be read, 3 over speed,\n"
        "4 no lane position (the front scanner never saw the vehicle), 1 other errors\n"
        "(such as a passage whose folder names no measure type, without --measure-type)."));
    parser.addHelpOption();
    const QCommandLineOption measureTypeOpt(
        QStringLiteral("measure-type"),
        QStringLiteral("Evaluation to run for every passage: 0-8 or 15 (default: the type each passage's folder "
                       "names, N for a passage recorded under Datas/N/)."),
        QStringLiteral("N"));
    // Held at 1 or more because this number becomes the default of --jobs, which passes through
    // the same check as a typed value; a lower one would make the tool refuse its own default.
    const int idealJobs = std::max(QThread::idealThreadCount(), 1);
    const QCommandLineOption jobsOpt(
        QStringLiteral("jobs"),
        QStringLiteral("Passages evaluated at once, each on an engine of its own; the output keeps the "
                       "passages' order (default %1, the cores here).")
            .arg(idealJobs),
        QStringLiteral("N"), QString::number(idealJobs));
    const QCommandLineOption picturesOpt(QStringLiteral("pictures"),
                                         QStringLiteral("Draw the two model pictures into DIR (must exist)."),
                                         QStringLiteral("DIR"));
    const QCommandLineOption pinOpt(QStringLiteral("pin"),
                                    QStringLiteral("Search the coupling pin in the light-curtain record (Pin.rec)."));
    const QCommandLineOption iniOpt(
        QStringLiteral("ini"),
        QStringLiteral("Station ini file for the speed limit and calibration (default %1 in the working "
                       "directory).")
            .arg(QLatin1String(settings::kStationIniFile)),
        QStringLiteral("PATH"));
    const QCommandLineOption jsonOpt(QStringLiteral("json"), QStringLiteral("One JSON object per passage per line."));
    parser.addOptions({measureTypeOpt, jobsOpt, picturesOpt, pinOpt, iniOpt, jsonOpt});
    parser.addPositionalArgument(
        QStringLiteral("FILE|DIR"),
        QStringLiteral("A record file of the passage (...$1.rec, ...$0.rec or ...$F.rec), or a directory: every "
                       "passage recorded under it; a month's archive (Datas/Archive/yyyyMM.tar.zst): every passage "
                       "in it, or ARCHIVE.tar.zst/N/R...$1.rec: that passage."),
        QStringLiteral("FILE|DIR..."));
    // parse only reports, where process would print and exit by itself, so errors and help are
    // both dealt with here. The message goes to stderr with the tool's name in front.
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "profilon-replay: %s\n%s", qPrintable(parser.errorText()), qPrintable(parser.helpText()));
        return kExitUsage;
    }
    // addHelpOption registers both names. Help is answered before the other values are checked, so
    // "--help --jobs 0" still prints the help and returns 0.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    replay::ReplayOptions options;
    if (parser.isSet(measureTypeOpt)) {
        int measureType = 0;
        if (!parseMeasureType(parser.value(measureTypeOpt), measureType)) {
            std::fprintf(stderr, "profilon-replay: measure type must be 0 to 8 or 15, got '%s'\n",
                         qPrintable(parser.value(measureTypeOpt)));
            return kExitUsage;
        }
        options.measureType = measureType;
    }
    bool jobsOk = false;
    options.jobs = parser.value(jobsOpt).toInt(&jobsOk);
    // Text that is not a number and a number below 1 are refused alike, so replayPassages gets at
    // least one job.
    if (!jobsOk || options.jobs < 1) {
        std::fprintf(stderr, "profilon-replay: jobs must be a whole number from 1 up, got '%s'\n",
                     qPrintable(parser.value(jobsOpt)));
        return kExitUsage;
    }
    options.pinSearch = parser.isSet(pinOpt);
    // Without --pictures the value is empty, which stands for no pictures.
    options.pictureDirectory = parser.value(picturesOpt).toStdString();
    // The option carries no default value, so assigning it unasked would replace the station's ini
    // path with an empty one.
    if (parser.isSet(iniOpt))
        options.iniPath = parser.value(iniOpt).toStdString();
    const bool json = parser.isSet(jsonOpt);
    std::vector<std::string> arguments;
    for (const QString& argument : parser.positionalArguments())
        arguments.push_back(argument.toStdString());
    if (arguments.empty()) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return kExitUsage;
    }

    // An archive, or a record file inside one, is unpacked for this run and replayed from there.
    QTemporaryDir unpackDir;
    // One entry for each argument that was unpacked. The replay callback uses it to turn temporary
    // paths back into archive names.
    UnpackedFolders unpacked;
    std::vector<std::string> problems;
    for (std::string& argument : arguments) {
        const auto archived = replay::archivedArgument(argument);
        if (!archived)
            continue;
        const QString into = unpackDir.filePath(QString::number(unpacked.size()));
        std::string error;
        const auto local = unpackDir.isValid() && QDir().mkpath(into)
                               ? replay::extractArchived(*archived, into, &error)
                               : std::nullopt;
        // When the temporary folder cannot be made, extractArchived is not called and error stays
        // empty; the general wording then stands in for it. A failed archive does not stop the
        // run: the other arguments are still replayed.
        if (!local) {
            problems.push_back(argument + ": " + (error.empty() ? "cannot be unpacked" : error));
            // Only blanked here, because erasing an element would upset the loop running over the
            // vector; the blanks are removed after it.
            argument.clear();
            continue;
        }
        // Both halves end in a slash so that archivedName can exchange one for the other without
        // touching the rest of the path.
        unpacked.emplace_back(into.toStdString() + "/", archived->archive + "/");
        argument = *local;
    }
    std::erase(arguments, std::string());
    // Adds its own problems to those from unpacking. They are printed together before the replay
    // starts and count again in the exit status.
    const auto passages = replay::collectPassages(arguments, &problems);
    for (const auto& problem : problems)
        std::fprintf(stderr, "profilon-replay: %s\n", problem.c_str());
    if (passages.empty()) {
        std::fprintf(stderr, "profilon-replay: no recorded passage found\n");
        return 1;
    }

    // Collected over all passages, since the exit status is settled only at the end. Plain bools
    // are enough because replayPassages calls back on this thread, even with several jobs.
    bool readFailed = false;
    bool overSpeed = false;
    bool noLanePosition = false;
    bool notEvaluated = false;
    // Each passage comes here in the order found, whichever finished first: its progress line,
    // what the engine logged while evaluating it, its result.
    replay::replayPassages(passages, options, [&](size_t i, const replay::PassageReplay& evaluated) {
        const replay::PassageReplay passage = asArchived(evaluated, unpacked);
        if (passages.size() > 1)
            std::fprintf(stderr, "[%zu/%zu] %s\n", i + 1, passages.size(), passage.passageBase.c_str());
        // Written with fputs because the log is finished text: a percent sign in it would be taken
        // as a format by fprintf.
        std::fputs(passage.log.c_str(), stderr);
        // No result means the passage was never evaluated. It still gets its line on stdout, so
        // the output has one line for each passage.
        if (!passage.result) {
            notEvaluated = true;
            std::fprintf(stderr, "profilon-replay: %s: %s\n", passage.passageBase.c_str(), passage.error.c_str());
            if (json)
                std::printf("%s\n", QJsonDocument(QJsonObject{{"passage", QString::fromStdString(passage.passageBase)},
                                                              {"status", QLatin1String(kUnknownTypeStatus)},
                                                              {"error", QString::fromStdString(passage.error)}})
                                         .toJson(QJsonDocument::Compact)
                                         .constData());
            else
                std::printf("%s  %s\n", passage.passageBase.c_str(), kUnknownTypeStatus);
            // stdout is usually block buffered when piped; flushing lets a reader have each line
            // as soon as its passage is done.
            std::fflush(stdout);
            return;
        }
        const engine::MeasurementResult& result = *passage.result;
        // Each flag stays set once a passage raised it, so a later good passage cannot hide an
        // earlier failure.
        readFailed = readFailed || result.status == engine::MeasurementStatus::FileReadFailed;
        overSpeed = overSpeed || result.status == engine::MeasurementStatus::OverSpeed;
        noLanePosition = noLanePosition || result.status == engine::MeasurementStatus::NoLanePosition;
        const auto pictures = replay::writtenPictures(options.pictureDirectory, result.imageName);
        if (json)
            std::printf("%s\n", QJsonDocument(replay::resultToJson(result, pictures, options.pinSearch))
                                     .toJson(QJsonDocument::Compact)
                                     .constData());
        else
            printText(result);
        std::fflush(stdout);
    });
    // The order of these tests is the ranking of the outcomes: with one unreadable passage and one
    // over speed the status is 2. An argument that could not be used shows as 1 only when none of
    // the three applies.
    if (readFailed)
        return 2;
    if (overSpeed)
        return 3;
    if (noLanePosition)
        return 4;
    return problems.empty() && !notEvaluated ? 0 : 1;
}
