#include "tools/lanesim/ServeCommand.h"

#include "tools/lanesim/Catalogue.h"
#include "tools/lanesim/Clearance.h"
#include "tools/lanesim/LaneServer.h"
#include "tools/lanesim/ServeEvents.h"
#include "tools/lanesim/StopSignals.h"

#include <QGuiApplication>

#include <cmath>
#include <csignal>
#include <cstdio>

namespace lanesim {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// One line per event, flushed at once: a test reads them through a pipe while the lane runs.
void print(const QJsonObject& event) {
    const QByteArray line = jsonLine(event);
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int serve(const CommandLine& cl, int argc, char** argv) {
    std::string error;
    const auto catalogue = Catalogue::load(
        cl.cataloguePath.empty() ? defaultCataloguePath() : cl.cataloguePath, &error);
    if (!catalogue) {
        std::fprintf(stderr, "lanesim: %s\n", error.c_str());
        return kExitFailure;
    }
    const VehicleModel* vehicle = nullptr;
    if (!cl.vehicle.empty() && !(vehicle = catalogue->find(cl.vehicle))) {
        std::fprintf(stderr,
                     "lanesim: unknown vehicle \"%s\"; `lanesim list` shows the catalogue\n",
                     cl.vehicle.c_str());
        return kExitUsage;
    }
    const std::string iniPath = cl.iniPath.empty() ? defaultLaneIniPath() : cl.iniPath;
    const auto lane = loadLaneConfig(iniPath, &error);
    const auto endpoints = lane ? loadServeEndpoints(iniPath, &error) : std::nullopt;
    if (!lane || !endpoints) {
        std::fprintf(stderr, "lanesim: %s\n", error.c_str());
        return kExitFailure;
    }
    if (vehicle)
        if (const std::string problem = clearanceProblem(*lane, *vehicle); !problem.empty()) {
            std::fprintf(stderr, "lanesim: %s\n", problem.c_str());
            return kExitUsage;
        }

    // A reader that goes away must not kill the lane with SIGPIPE; writes then just fail.
    std::signal(SIGPIPE, SIG_IGN);
    // The cameras' pictures are drawn with fonts, which takes a GUI application; it never
    // shows a window, so it runs off-screen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    StopSignals stop;
    if (!stop.install()) {
        std::fprintf(stderr, "lanesim: cannot install the SIGINT/SIGTERM handlers\n");
        return kExitFailure;
    }

    ServeSetup setup;
    setup.endpoints = *endpoints;
    setup.serial = cl.serve.serial;
    setup.instruments = cl.serve.instruments;
    setup.instrumentLinks = QString::fromStdString(cl.serve.instrumentLinks);
    setup.cameras = cl.serve.cameras;
    setup.cameraDigest = cl.serve.cameraDigest;
    if (cl.serve.controlPort)
        setup.controlPort = static_cast<quint16>(*cl.serve.controlPort);
    setup.noise = cl.options.noise;
    setup.seed = cl.options.seed;
    setup.traffic.emptySeconds = cl.serve.after;
    // The scanners on the clocks of the passage recorded with the same seed: the front one's is
    // the lane's, the side ones' phases are taken after its scans.
    const PassageTiming timing = cl.options.timing.value_or(drawPassageTiming(cl.options.seed));
    setup.traffic.scanPeriod = timing.front.period();
    setup.sideClocks = sideClocksAfterFront(timing);
    if (cl.options.timing)
        setup.traffic.arrival = {cl.options.timing->approach, cl.options.timing->front.phase};
    else
        setup.traffic.arrivalSeed = cl.options.seed;

    LaneServer server(*lane, *catalogue, setup, print);
    for (int i = 0; i < cl.serve.count; ++i)
        server.traffic().enqueue(*vehicle, cl.options.speed);
    QObject::connect(&stop, &StopSignals::stopRequested, &app, &QGuiApplication::quit);
    QObject::connect(&server, &LaneServer::quitRequested, &app, &QGuiApplication::quit,
                     Qt::QueuedConnection);
    QString message;
    if (!server.start(&message)) {
        std::fprintf(stderr, "lanesim: %s\n", message.toLocal8Bit().constData());
        return kExitFailure;
    }
    app.exec();
    QJsonObject stopped = server.status();
    stopped.insert("event", "stopped");
    print(stopped);
    return 0;
}

} // namespace lanesim
