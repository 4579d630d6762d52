// profilon-lane: the station without its window. Starts the engine against the scanners of the
// ini file, builds the background, arms, and prints every vehicle's result as one JSON line
// (the format of profilon-replay --json) until interrupted or N results are printed.
//
//   profilon-lane [--ini PATH] [--count N] [--measure-type N] [--pictures DIR]

#include "LiveRun.h"

#include "devices/LaneUnits.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>

namespace {

std::atomic<bool> interrupted{false};

void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: profilon-lane [--ini PATH] [--count N] [--measure-type N] [--pictures DIR]\n"
                 "  --ini PATH        station ini file (default %s here)\n"
                 "  --count N         stop after N results (default: run until interrupted)\n"
                 "  --measure-type N  evaluation for the vehicles: 0-8 or 15 (default 0)\n"
                 "  --pictures DIR    draw the two model pictures of each vehicle into DIR\n",
                 engine::kStationIniFile);
}

bool parseNumber(const char* text, int& value) {
    try {
        size_t used = 0;
        value = std::stoi(text, &used);
        return used == std::string(text).size() && value >= 0;
    } catch (...) {
        return false;
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    lane::LiveOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--ini" && hasValue) {
            options.iniPath = argv[++i];
        } else if (arg == "--count" && hasValue && parseNumber(argv[i + 1], options.count)) {
            ++i;
        } else if (arg == "--measure-type" && hasValue && parseNumber(argv[i + 1], options.measureType) &&
                   (options.measureType <= 8 || options.measureType == 15)) {
            ++i;
        } else if (arg == "--pictures" && hasValue) {
            options.pictureDirectory = argv[++i];
        } else if (arg == "-h" || arg == "--help") {
            usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "profilon-lane: bad argument '%s'\n", arg.c_str());
            usage(stderr);
            return 1;
        }
    }

    std::signal(SIGINT, [](int) { interrupted = true; });
    std::signal(SIGTERM, [](int) { interrupted = true; });

    lane::LiveRun run(options, devices::makeLaneUnits(lane::liveConfig(options)));
    QObject::connect(&run, &lane::LiveRun::result, [](const QJsonObject& r) {
        std::printf("%s\n", QJsonDocument(r).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
    });
    QObject::connect(&run, &lane::LiveRun::finished, &app, [&](int code) {
        run.shutdown();
        app.exit(code);
    });
    QTimer interruptPoll;
    QObject::connect(&interruptPoll, &QTimer::timeout, &app, [&] {
        if (interrupted) {
            run.shutdown();
            app.exit(0);
        }
    });
    interruptPoll.start(100);

    if (!run.start())
        return 1;
    return app.exec();
}
