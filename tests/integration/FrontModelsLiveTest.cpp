// The station live against the simulated lane with each front scanner model: a SICK LMS over
// CoLa A (LidarType/Front 2) and an RSL 430 over UDP (3) measure the same vehicle as the ROD4
// front scanner (0) does, each through `lanesim serve` and `profilon-lane` as a user runs them.

#include "tools/lanesim/Catalogue.h"
#include "tests/support/FreePort.h"
#include "tests/support/LaneIni.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

namespace {

QJsonObject json(const QByteArray& line) { return QJsonDocument::fromJson(line).object(); }

struct LiveRun {
    QJsonObject result;
    QJsonObject truth;
    QString log;
};

// One vehicle through a fresh station tree with the given front model; the lane ini's keys are
// the simulator's defaults except the ports, the model and (for the RSL 430, which counts its
// window in 0.1 degree steps) FrontEnd.
LiveRun measureLive(int frontModel, const char* vehicle, int speed) {
    LiveRun run;
    QTemporaryDir station;
    for (const char* d : {"Background", "VMTemp", "Datas/0", "Datas/1"})
        QDir(station.path()).mkpath(d);
    const QString ini = station.filePath("RAZ4odevIzaruv.ini");
    const int sidePort = fixture::freePort("127.0.0.2");
    const int frontPort = frontModel == 3 ? fixture::freePort("127.0.0.1", SOCK_DGRAM) : fixture::freePort("127.0.0.4");
    fixture::writeLaneIni(ini.toStdString(), sidePort, frontPort, frontModel);
    QProcess lane, engine;
    lane.setWorkingDirectory(station.path());
    engine.setWorkingDirectory(station.path());
    lane.start(LANESIM, {"serve", "--ini", ini, "--vehicle", vehicle, "--speed", QString::number(speed), "--after",
                         "20", "--count", "1"});
    if (!lane.waitForStarted(5000) || !lane.waitForReadyRead(10000)) {
        run.log = "lanesim serve did not start: " + lane.readAllStandardError();
        return run;
    }
    engine.start(PROFILON_LANE, {"--ini", ini, "--count", "1", "--measure-type", "0"});
    engine.waitForStarted(5000);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (run.truth.isEmpty() && std::chrono::steady_clock::now() < until) {
        while (lane.canReadLine()) {
            const QJsonObject e = json(lane.readLine());
            if (e["event"].toString() == "vehicle")
                run.truth = e["truth"].toObject();
        }
        lane.waitForReadyRead(200);
    }
    if (engine.waitForFinished(70000))
        run.result = json(engine.readAllStandardOutput().split('\n').value(0));
    run.log = engine.readAllStandardError();
    for (QProcess* p : {&engine, &lane})
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    return run;
}

class FrontModelLive : public ::testing::TestWithParam<int> {};

// The ROD4's result is the reference. The front scanner gives only the lane position, from which
// the length comes: a position is the nearest smooth face point of one scan, its range noise
// (10 mm sigma) is the same for all three models, and the SICK's 1/6 degree and the RSL's 0.1
// degree beams hit a vehicle's front face more densely than the ROD4's 0.36 degree, so the
// nearest of more noisy face points lies up to about two sigma nearer. With a scan's travel of
// 40 mm at 1 m/s on top (the sensor's report and the side scan are not taken at the same
// instant), 60 mm bounds the length difference. Width and height come from the side scanners
// alone and differ only by their noise draws.
TEST_P(FrontModelLive, truckMeasuredAsWithTheRod4FrontScanner) {
    const int model = GetParam();
    const LiveRun rod4 = measureLive(0, "H11", 1000);
    ASSERT_EQ(rod4.result["status"].toString(), "ok") << rod4.log.toStdString();
    const LiveRun sensor = measureLive(model, "H11", 1000);
    ASSERT_EQ(sensor.result["status"].toString(), "ok") << sensor.log.toStdString();
    const std::map<std::string, int> tolerance{{"length", 60}, {"width", 20}, {"height", 20}};
    for (const auto& [key, mm] : tolerance) {
        const int a = rod4.result[key.c_str()].toInt(), b = sensor.result[key.c_str()].toInt();
        std::printf("%s: ROD4 %d, model %d %d\n", key.c_str(), a, model, b);
        EXPECT_LE(std::abs(a - b), mm) << key << ": ROD4 " << a << ", model " << model << " " << b;
        const int truth = sensor.truth[key.c_str()].toInt();
        EXPECT_TRUE(std::abs(b - truth) <= 50 || std::abs(b - truth) <= 0.01 * truth)
            << key << " " << b << " against the truth " << truth;
    }
}

INSTANTIATE_TEST_SUITE_P(SickAndRsl, FrontModelLive, ::testing::Values(2, 3),
                         [](const auto& info) { return info.param == 2 ? std::string("SickLms") : std::string("Rsl430"); });

} // namespace
