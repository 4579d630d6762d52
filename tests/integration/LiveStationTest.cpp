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
#include <poll.h>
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
    // Never the part that passed reported as a measurement.
    EXPECT_EQ(result["status"].toString(), "scanner-lost");
    EXPECT_EQ(result["length"].toInt(), 0);
    EXPECT_TRUE(QString(engine.readAllStandardError()).contains("connection lost"));

    // The station comes up again once the lane is back.
    startLane("K33", 1000);
    startStation(1);
    const QJsonObject again = stationResult(70000);
    EXPECT_EQ(again["status"].toString(), "ok") << engine.readAllStandardError().toStdString();
}

// A lane whose vehicles and scanner links the test drives over the control channel, and a
// station that measures three vehicles.
class LiveStationLinks : public LiveStation {
protected:
    int control = -1;
    QByteArray stationLog;

    void TearDown() override {
        if (control >= 0)
            ::close(control);
        LiveStation::TearDown();
    }
    void startControlledLane() {
        lane.start(LANESIM, {"serve", "--ini", ini, "--control", "0"});
        ASSERT_TRUE(lane.waitForStarted(5000));
        ASSERT_TRUE(lane.waitForReadyRead(10000)) << "lanesim serve did not announce itself";
        listening = json(lane.readLine());
        ASSERT_EQ(listening["event"].toString(), "listening");
        control = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(listening["control"].toInt()));
        ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        ASSERT_EQ(::connect(control, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    }
    // One command line to the simulator and its one answer line.
    QJsonObject command(const QByteArray& line) {
        const QByteArray out = line + "\n";
        if (::send(control, out.constData(), static_cast<std::size_t>(out.size()), MSG_NOSIGNAL) != out.size())
            return {};
        QByteArray answer;
        char c = 0;
        while (c != '\n') {
            pollfd p{control, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0 || ::recv(control, &c, 1, 0) != 1)
                return {};
            answer += c;
        }
        return json(answer);
    }
    // Waits until the station's log holds `text` after `from`; returns where it ends (-1: never).
    qsizetype stationSays(const QByteArray& text, qsizetype from, int timeoutMs) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            stationLog += engine.readAllStandardError();
            const qsizetype at = stationLog.indexOf(text, from);
            if (at >= 0)
                return at + text.size();
            if (std::chrono::steady_clock::now() >= until)
                return -1;
            engine.waitForReadyRead(100);
        }
    }
    QJsonObject nextResult(int timeoutMs) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!engine.canReadLine() && std::chrono::steady_clock::now() < until) {
            engine.setReadChannel(QProcess::StandardOutput);
            engine.waitForReadyRead(200);
            stationLog += engine.readAllStandardError();
        }
        engine.setReadChannel(QProcess::StandardOutput);
        return engine.canReadLine() ? json(engine.readLine()) : QJsonObject{};
    }
};

TEST_F(LiveStationLinks, sideLinkCutBetweenAndDuringPassages_refusesOnlyThePassagesItCut) {
    startControlledLane();
    engine.start(PROFILON_LANE, {"--ini", ini, "--count", "4", "--measure-type", "1", "--pictures", "VMTemp"});
    ASSERT_TRUE(engine.waitForStarted(5000));
    qsizetype at = stationSays("armed: waiting for vehicles", 0, 60000);
    ASSERT_GE(at, 0) << stationLog.toStdString();

    // Between two vehicles: the left link is cut and restored; the station finds it again.
    ASSERT_TRUE(command("link left down")["ok"].toBool());
    at = stationSays("left scanner link retrying", at, 5000);
    ASSERT_GE(at, 0) << stationLog.toStdString();
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(command("link left up")["ok"].toBool());
    at = stationSays("left scanner link up", at, 20000);
    ASSERT_GE(at, 0) << "the link did not come back by itself: " << stationLog.toStdString();

    // A scanner that sends garbage is told within 4 s.
    ASSERT_TRUE(command("link front garbage")["ok"].toBool());
    const auto garbageFrom = std::chrono::steady_clock::now();
    at = stationSays("front scanner link unreadable", at, 4000);
    ASSERT_GE(at, 0) << stationLog.toStdString();
    EXPECT_LT(std::chrono::steady_clock::now() - garbageFrom, 4s);
    ASSERT_TRUE(command("link front up")["ok"].toBool());
    at = stationSays("front scanner link up", at, 5000);
    ASSERT_GE(at, 0) << stationLog.toStdString();

    ASSERT_TRUE(command("vehicle K33 1000")["ok"].toBool());
    const QJsonObject car = laneEvent("vehicle", 20000);
    ASSERT_FALSE(car.isEmpty());
    const QJsonObject first = nextResult(40000);
    ASSERT_EQ(first["status"].toString(), "ok") << stationLog.toStdString();
    expectWithinNewVehicleTolerance(first, car["truth"].toObject());

    // In the middle of a passage: the right link is cut under the vehicle and comes back; that
    // passage is refused, naming the right scanner.
    ASSERT_TRUE(command("vehicle K33 1000")["ok"].toBool());
    at = stationSays("vehicle in", at, 30000);
    ASSERT_GE(at, 0) << stationLog.toStdString();
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(command("link right down")["ok"].toBool());
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(command("link right up")["ok"].toBool());
    const QJsonObject cut = nextResult(40000);
    EXPECT_EQ(cut["status"].toString(), "scanner-lost") << stationLog.toStdString();
    EXPECT_EQ(cut["lostScanner"].toString(), "right");
    EXPECT_EQ(cut["length"].toInt(), 0);
    EXPECT_TRUE(cut["processing"].toArray().first().toString().contains(QStringLiteral("右侧雷达")));
    EXPECT_TRUE(cut["pictures"].toArray().isEmpty());

    // The next vehicle is measured once the link is back.
    at = stationSays("right scanner link up", at, 20000);
    ASSERT_GE(at, 0) << stationLog.toStdString();
    ASSERT_TRUE(command("vehicle K33 1000")["ok"].toBool());
    const QJsonObject third = nextResult(40000);
    EXPECT_EQ(third["status"].toString(), "ok") << stationLog.toStdString();
    expectWithinNewVehicleTolerance(third, car["truth"].toObject());

    // A car that comes while the left link is still down is refused, not measured with the
    // right scanner alone (which gave length 30000 and width 1019 for this car).
    ASSERT_TRUE(command("link left down")["ok"].toBool());
    at = stationSays("left scanner link retrying", at, 5000);
    ASSERT_GE(at, 0) << stationLog.toStdString();
    ASSERT_TRUE(command("vehicle K33 1000")["ok"].toBool());
    const QJsonObject alone = nextResult(40000);
    EXPECT_EQ(alone["status"].toString(), "scanner-lost") << stationLog.toStdString();
    EXPECT_EQ(alone["lostScanner"].toString(), "left");
    EXPECT_EQ(alone["length"].toInt(), 0);
    ASSERT_TRUE(engine.waitForFinished(10000));
    EXPECT_EQ(engine.exitCode(), 0);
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
