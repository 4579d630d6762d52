// profilon-replay: measures recorded passages without a lane.
//
//   profilon-replay [--measure-type N] [--ini PATH] [--json] FILE...
//
// Each FILE names a passage by one of its record files ("...$1.rec", "...$0.rec", "...$F.rec");
// the passage is read back, filtered and measured as the station does after a vehicle left.

#include "ReplayEvaluation.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: profilon-replay [--measure-type N] [--ini PATH] [--json] FILE...\n"
                 "  FILE          a record file of the passage (...$1.rec, ...$0.rec or ...$F.rec)\n"
                 "  --measure-type N  evaluation to run: 0-8 or 15 (default 0)\n"
                 "  --ini PATH    station ini file for the speed limit and calibration\n"
                 "                (default RAZ4odevIzaruv.ini in the working directory)\n"
                 "  --json        one JSON object per passage per line\n");
}

bool parseMeasureType(const char* text, int& value) {
    try {
        size_t used = 0;
        value = std::stoi(text, &used);
        return used == std::string(text).size() &&
               ((value >= 0 && value <= 8) || value == 15);
    } catch (...) {
        return false;
    }
}

QJsonObject toJson(const replay::PassageResult& r) {
    QJsonObject o;
    o["passage"] = QString::fromStdString(r.base);
    o["measureType"] = r.measureType;
    o["status"] = QString::fromStdString(replay::statusText(r.status));
    o["length"] = r.length;
    o["width"] = r.width;
    o["height"] = r.height;
    o["leftSpeed"] = r.leftSpeed;
    o["rightSpeed"] = r.rightSpeed;
    o["leftProfiles"] = r.leftProfiles;
    o["rightProfiles"] = r.rightProfiles;
    o["absoluteLength"] = r.absoluteLength;
    return o;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    replay::ReplaySettings settings;
    std::string iniPath = "RAZ4odevIzaruv.ini";
    bool json = false;
    std::vector<std::string> files;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--json") {
            json = true;
        } else if (arg == "--measure-type" && i + 1 < argc) {
            if (!parseMeasureType(argv[++i], settings.measureType)) {
                std::fprintf(stderr, "profilon-replay: measure type must be 0 to 8 or 15, got '%s'\n", argv[i]);
                return 1;
            }
        } else if (arg == "--ini" && i + 1 < argc) {
            iniPath = argv[++i];
        } else if (arg == "-h" || arg == "--help") {
            usage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "profilon-replay: unknown option '%s'\n", arg.c_str());
            usage();
            return 1;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        usage();
        return 1;
    }
    replay::loadStationSettings(iniPath, settings);

    // Several files of one passage name it once.
    std::set<std::string> seen;
    bool allMeasured = true;
    for (const std::string& file : files) {
        const std::string base = replay::passageBase(file);
        if (!seen.insert(base).second)
            continue;
        const replay::PassageResult result = replay::evaluate(base, settings);
        allMeasured = allMeasured && result.status == replay::Status::Ok;
        if (json) {
            std::printf("%s\n", QJsonDocument(toJson(result)).toJson(QJsonDocument::Compact).constData());
        } else if (result.status == replay::Status::Ok) {
            std::printf("%s  length %d mm  width %d mm  height %d mm\n", result.base.c_str(),
                        result.length, result.width, result.height);
        } else {
            std::printf("%s  %s\n", result.base.c_str(), replay::statusText(result.status).c_str());
        }
        std::fflush(stdout);
    }
    return allMeasured ? 0 : 1;
}
