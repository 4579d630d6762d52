// The station live against the simulated lane: `lanesim serve` plays three ROD4 scanners on
// loopback and `profilon-lane` measures what drives through, as it would on a real lane.

#include "tools/lanesim/Catalogue.h"
#include "tests/support/FreePort.h"
#include "tests/support/LaneIni.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

QJsonObject json(const QByteArray& line) { return QJsonDocument::fromJson(line).object(); }

// Length, width and height within the new-vehicle tolerance: 1 % or 50 mm.
void expectWithinNewVehicleTolerance(const QJsonObject& live, const QJsonObject& truth) {
    for (const char* key : {"length", "width", "height"}) {
        const double measured = live[key].toInt(), expected = truth[key].toInt();
        EXPECT_TRUE(std::abs(measured - expected) <= 50 || std::abs(measured - expected) <= 0.01 * expected)
            << key << " " << measured << " against " << expected;
    }
}

class LiveStation : public ::testing::Test {
protected:
    QTemporaryDir station;
    QString ini = station.filePath("RAZ4odevIzaruv.ini");
    QProcess lane;
    QProcess engine;

    void SetUp() override {
        // The station's working tree, and the simulated lane on ports of its own.
        for (const char* d : {"Background", "VMTemp", "Datas/0", "Datas/1", "Datas/3", "Datas/8"})
            QDir(station.path()).mkpath(d);
        const int port = fixture::freePort("127.0.0.2");
        fixture::writeLaneIni(ini.toStdString(), port, port);
        lane.setWorkingDirectory(station.path());
        engine.setWorkingDirectory(station.path());
    }
    void TearDown() override {
        for (QProcess* p : {&engine, &lane})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
    }

    // The lane stays empty long enough for the station's start sequence and background.
    void startLane(const char* vehicle, int speed, const QStringList& more = {}) {
        lane.start(LANESIM, QStringList{"serve", "--ini", ini, "--vehicle", vehicle, "--speed",
                                        QString::number(speed), "--after", "20", "--count", "1"} +
                                more);
        ASSERT_TRUE(lane.waitForStarted(5000));
        ASSERT_TRUE(lane.waitForReadyRead(10000)) << "lanesim serve did not announce itself";
        listening = json(lane.readLine());
        ASSERT_EQ(listening["event"].toString(), "listening");
    }
    QJsonObject listening;
    void startStation(int measureType) {
        engine.start(PROFILON_LANE, {"--ini", ini, "--count", "1", "--measure-type", QString::number(measureType),
                                     "--pictures", "VMTemp"});
        ASSERT_TRUE(engine.waitForStarted(5000));
    }
    // The next lanesim event of this kind, e.g. "vehicle".
    QJsonObject laneEvent(const QString& kind, int timeoutMs) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < until) {
            while (lane.canReadLine()) {
                const QJsonObject e = json(lane.readLine());
                if (e["event"].toString() == kind)
                    return e;
            }
            lane.waitForReadyRead(200);
        }
        return {};
    }
    QJsonObject stationResult(int timeoutMs) {
        if (!engine.waitForFinished(timeoutMs))
            return {};
        return json(engine.readAllStandardOutput().split('\n').value(0));
    }
};

TEST_F(LiveStation, truckMeasuredLiveAsItsReplayMeasuresIt) {
    startLane("H11", 1000);
    startStation(0);
    const QJsonObject vehicle = laneEvent("vehicle", 40000);
    ASSERT_FALSE(vehicle.isEmpty()) << "the simulated truck never started";
    const QJsonObject truth = vehicle["truth"].toObject();
    const QJsonObject live = stationResult(60000);
    ASSERT_EQ(engine.exitCode(), 0) << engine.readAllStandardError().toStdString();
    ASSERT_EQ(live["status"].toString(), "ok");
    expectWithinNewVehicleTolerance(live, truth);
    EXPECT_EQ(live["pictures"].toArray().size(), 2);

    // The same record files replayed give the same result.
    QProcess replay;
    replay.setWorkingDirectory(station.path());
    replay.start(PROFILON_REPLAY, {"--json", "--ini", ini, live["passage"].toString() + "1.rec"});
    ASSERT_TRUE(replay.waitForFinished(60000));
    const QJsonObject replayed = json(replay.readAllStandardOutput().split('\n').value(0));
    for (const char* key : {"length", "width", "height", "leftFender", "rightFender", "cargoBoxWidth", "cargoBoxLength"})
        EXPECT_EQ(replayed[key].toInt(), live[key].toInt()) << key;
}

// Side and front scanners on serial lines (section Connection, Type SERIAL): the simulator
// plays them on pseudo-terminals, which the station names in section Serial.
TEST_F(LiveStation, scannersOnSerialLines_measureTheTruck) {
    startLane("H11", 1000, {"--serial"});
    {
        std::ifstream in(ini.toStdString());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string tcp = "Type=TCP";
        ASSERT_NE(text.find(tcp), std::string::npos);
        text.replace(text.find(tcp), tcp.size(), "Type=SERIAL");
        std::ofstream(ini.toStdString())
            << text << "\n[Serial]\nComPortLeft=" << listening["left"].toString().toStdString()
            << "\nComPortRight=" << listening["right"].toString().toStdString()
            << "\nComPortFront=" << listening["front"].toString().toStdString() << "\n";
    }
    startStation(0);
    const QJsonObject vehicle = laneEvent("vehicle", 40000);
    ASSERT_FALSE(vehicle.isEmpty()) << "the simulated truck never started";
    const QJsonObject truth = vehicle["truth"].toObject();
    const QJsonObject live = stationResult(60000);
    ASSERT_EQ(engine.exitCode(), 0) << engine.readAllStandardError().toStdString();
    ASSERT_EQ(live["status"].toString(), "ok");
    // The same bounds as over TCP: the line carries the same telegrams.
    expectWithinNewVehicleTolerance(live, truth);
}

TEST_F(LiveStation, scannersVanishingMidPassageEndThePassageWithoutHanging) {
    startLane("H12", 1000);
    startStation(0);
    ASSERT_FALSE(laneEvent("vehicle", 40000).isEmpty());
    // The 12 m truck is under the scanners after 4 s; then the lane goes dark.
    std::this_thread::sleep_for(4s);
    lane.kill();
    lane.waitForFinished(5000);
    const QJsonObject result = stationResult(30000);
    ASSERT_FALSE(result.isEmpty()) << "the station hung after losing its scanners";
    EXPECT_TRUE(result["status"].toString() == "ok" || result["status"].toString() == "file-read-failed");
    if (result["status"].toString() == "ok") {
        EXPECT_LT(result["length"].toInt(), 12000) << "only the part that passed was recorded";
    }
    EXPECT_TRUE(QString(engine.readAllStandardError()).contains("connection lost"));

    // The station comes up again once the lane is back.
    startLane("K33", 1000);
    startStation(1);
    const QJsonObject again = stationResult(70000);
    EXPECT_EQ(again["status"].toString(), "ok") << engine.readAllStandardError().toStdString();
}

TEST_F(LiveStation, shutdownDuringAPassageClosesTheRecords) {
    startLane("H12", 1000);
    startStation(0);
    ASSERT_FALSE(laneEvent("vehicle", 40000).isEmpty());
    std::this_thread::sleep_for(5s); // the truck is in the lane
    engine.terminate();              // SIGTERM: the station shuts down in order
    ASSERT_TRUE(engine.waitForFinished(15000)) << "shutdown hung while a vehicle passed";
    EXPECT_EQ(engine.exitCode(), 0);
    const QString log = engine.readAllStandardError();
    EXPECT_TRUE(log.contains("record closed as it stands")) << log.toStdString();
    // Whatever was written ends with a whole line.
    const QStringList records = QDir(station.filePath("Datas/0")).entryList({"*.rec"}, QDir::Files);
    ASSERT_FALSE(records.isEmpty());
    for (const QString& name : records) {
        std::ifstream in(station.filePath("Datas/0/" + name).toStdString(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(text.size(), 2u) << name.toStdString();
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << name.toStdString();
    }
}

} // namespace
