// profilon-replay: evaluates recorded passages without a lane, as the station's offline test.
//
//   profilon-replay [--measure-type N] [--pictures DIR] [--pin] [--ini PATH] [--json] FILE|DIR...

#include "ReplayRunner.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: profilon-replay [options] FILE|DIR...\n"
                 "  FILE             a record file of the passage (...$1.rec, ...$0.rec or ...$F.rec)\n"
                 "  DIR              every passage recorded under the directory\n"
                 "  --measure-type N evaluation to run: 0-8 or 15 (default 0)\n"
                 "  --pictures DIR   draw the two model pictures into DIR (must exist)\n"
                 "  --pin            search the coupling pin in the light-curtain record (Pin.rec)\n"
                 "  --ini PATH       station ini file for the speed limit and calibration\n"
                 "                   (default %s in the working directory)\n"
                 "  --json           one JSON object per passage per line\n"
                 "exit status: 0 all measured, 2 a record could not be read, 3 over speed,\n"
                 "             4 no lane position (the front scanner never saw the vehicle),\n"
                 "             1 other errors\n",
                 engine::kStationIniFile);
}

bool parseMeasureType(const std::string& text, int& value) {
    try {
        size_t used = 0;
        value = std::stoi(text, &used);
        return used == text.size() && ((value >= 0 && value <= 8) || value == 15);
    } catch (...) {
        return false;
    }
}

void printText(const engine::MeasurementResult& r) {
    if (!r.measured()) {
        std::printf("%s  %s\n", r.passageBase.c_str(), engine::statusName(r.status));
        return;
    }
    const engine::ScanCompleteValues v = engine::scanCompleteValues(r);
    std::printf("%s  length %d mm  width %d mm  height %d mm", r.passageBase.c_str(), v.length, v.width, v.height);
    if (v.leftfender || v.rightfender || v.cargoboxwidth || v.cargoboxlength)
        std::printf("  sides %d/%d mm  cargo box %d x %d mm", v.leftfender, v.rightfender, v.cargoboxlength,
                    v.cargoboxwidth);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    replay::ReplayOptions options;
    bool json = false;
    std::vector<std::string> arguments;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "profilon-replay: %s needs a value\n", arg.c_str());
                std::exit(1);
            }
            return argv[++i];
        };
        if (arg == "--json") {
            json = true;
        } else if (arg == "--pin") {
            options.pinSearch = true;
        } else if (arg == "--measure-type") {
            const std::string text = value();
            if (!parseMeasureType(text, options.measureType)) {
                std::fprintf(stderr, "profilon-replay: measure type must be 0 to 8 or 15, got '%s'\n", text.c_str());
                return 1;
            }
        } else if (arg == "--pictures") {
            options.pictureDirectory = value();
        } else if (arg == "--ini") {
            options.iniPath = value();
        } else if (arg == "-h" || arg == "--help") {
            usage(stdout);
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "profilon-replay: unknown option '%s'\n", arg.c_str());
            usage(stderr);
            return 1;
        } else {
            arguments.push_back(arg);
        }
    }
    if (arguments.empty()) {
        usage(stderr);
        return 1;
    }

    std::vector<std::string> problems;
    const auto passages = replay::collectPassages(arguments, &problems);
    for (const auto& problem : problems)
        std::fprintf(stderr, "profilon-replay: %s\n", problem.c_str());
    if (passages.empty()) {
        std::fprintf(stderr, "profilon-replay: no recorded passage found\n");
        return 1;
    }

    replay::ReplayRunner runner(options);
    bool readFailed = false;
    bool overSpeed = false;
    bool noLanePosition = false;
    for (size_t i = 0; i < passages.size(); ++i) {
        if (passages.size() > 1)
            std::fprintf(stderr, "[%zu/%zu] %s\n", i + 1, passages.size(), passages[i].c_str());
        const engine::MeasurementResult result = runner.evaluate(passages[i]);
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
    }
    if (readFailed)
        return 2;
    if (overSpeed)
        return 3;
    if (noLanePosition)
        return 4;
    return problems.empty() ? 0 : 1;
}
