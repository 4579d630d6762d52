// `lanesim serve` as a station test runs it: a process started with an ini whose ports are 0
// (the simulator picks free ones and prints them), read through its JSON lines, steered through
// the control channel and stopped by a signal or "quit".

#include "tests/lanesim/LaneFixture.h"
#include "tests/lanesim/StationLink.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fstream>
#include <ostream>

namespace lanesim {
namespace {

// Generous bounds; a healthy run needs a fraction of each.
constexpr int kStartWaitMs = 15000;
// Bounds both the wait after a signal or "quit" and the destructor's wait after a kill.
constexpr int kStopWaitMs = 10000;

// The shipped lane ini with its ports replaced.
void writeIni(const QString& path, const std::string& port, const std::string& frontPort,
              const std::string& extraTcp = {}) {
    std::ifstream in(defaultLaneIniPath());
    std::ofstream out(path.toStdString());
    for (std::string line; std::getline(in, line);) {
        // rfind from position 0 matches only at the start of the line, so "FrontPort=2111" fails
        // this test and is handled by the next one.
        if (line.rfind("Port=", 0) == 0)
            line = "Port=" + port;
        else if (line.rfind("FrontPort=", 0) == 0)
            line = "FrontPort=" + frontPort;
        else if (line == "[TCP]" && !extraTcp.empty())
            line += "\n" + extraTcp;
        out << line << "\n";
    }
}

// One `lanesim serve` process and the events it printed so far.
class Serve {
public:
    // The output handler is connected before the start, so no line can arrive without one. It runs
    // only while the event loop does, which is why the waits below go through qWaitFor.
    explicit Serve(const QStringList& arguments) {
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [this] {
            // A partial line stays in the process's buffer until its newline arrives, so an object
            // split over two reads is still parsed whole. A line that is not a JSON object is
            // stored as an empty one, so an empty events list means that no complete line was
            // read.
            while (process.canReadLine())
                events.push_back(QJsonDocument::fromJson(process.readLine()).object());
        });
        process.start(LANESIM_BINARY, QStringList{"serve"} + arguments);
    }
    // A test that stops at a failed ASSERT leaves its process running. It is ended here, while
    // events still exists, because waiting can deliver more output to the handler that fills it.
    ~Serve() {
        if (process.state() == QProcess::NotRunning)
            return;
        process.kill();
        process.waitForFinished(kStopWaitMs);
    }

    // The first event named `name` from index `from` on, waiting up to ms for it.
    std::optional<QJsonObject> next(const QString& name, int ms, std::size_t from = 0) {
        std::optional<QJsonObject> found;
        // The result is in found: the wait also ends when the process does.
        (void)QTest::qWaitFor(
            [&] {
                // Every poll scans again from `from`, so an event that arrived before the call is
                // found at once, without waiting.
                for (std::size_t i = from; i < events.size() && !found; ++i)
                    if (events[i]["event"].toString() == name)
                        found = events[i];
                return found.has_value() || process.state() == QProcess::NotRunning;
            },
            ms);
        return found;
    }
    // Polls the state with the event loop running, so lines printed during shutdown still reach
    // events before the caller looks at them.
    bool finished(int ms) {
        return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, ms);
    }
    std::vector<QString> names() const {
        std::vector<QString> out;
        for (const auto& e : events)
            out.push_back(e["event"].toString());
        return out;
    }
    // Reading empties the stderr buffer: a second call returns only what came since the first.
    // Keep the result in a variable when it is needed twice.
    std::string errors() { return process.readAllStandardError().toStdString(); }

    QProcess process;
    std::vector<QJsonObject> events;
};

std::pair<QString, quint16> hostPort(const QString& where) {
    const auto colon = where.lastIndexOf(':');
    return {where.left(colon), static_cast<quint16>(where.mid(colon + 1).toUInt())};
}

class ServeProcessTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Initialised from dir, so it has to stay declared after it.
    QString ini = dir.filePath("RAZ4odevIzaruv.ini");
    void SetUp() override { writeIni(ini, "0", "0"); }
};

// Follows one run from three sides: the printed events, the scans a connected station receives,
// and the exit after "quit" on the control channel. The scans are collected while the test waits
// for the "left" events, so the station has to be connected before that loop.
TEST_F(ServeProcessTest, drivesItsVehicles_announcingEachEnteringAndLeaving) {
    Serve serve({"--ini", ini, "--vehicle", "K33", "--speed", "20000", "--count", "2", "--after",
                 "0.5", "--control", "0", "--noise", "0", "--dropout", "0"});
    const auto listening = serve.next("listening", kStartWaitMs);
    ASSERT_TRUE(listening) << serve.errors();

    // The left scanner's station, streaming the side window while the vehicles pass.
    testing::TelegramReader reader;
    QTcpSocket station;
    // Called from the event loop, hence during each later wait on serve as well; nothing else in
    // the test reads this socket.
    QObject::connect(&station, &QTcpSocket::readyRead, &station,
                     [&] { reader.add(station.readAll()); });
    const auto [host, port] = hostPort((*listening)["left"].toString());
    station.connectToHost(host, port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return station.state() == QAbstractSocket::ConnectedState; },
                                kStartWaitMs));
    const std::string sequence = testing::stationStartSequence(265, 500);
    station.write(sequence.data(), static_cast<qint64>(sequence.size()));

    // K33 at 20 m/s leaves 2.3 s after entering; both are through in about 5 s.
    std::size_t from = 0;
    for (int i = 0; i < 2; ++i) {
        const auto left = serve.next("left", 60000, from);
        ASSERT_TRUE(left) << "vehicle " << i + 1 << " never left; " << serve.errors();
        // Moves the search past the event just found; otherwise the second pass would return the
        // first vehicle's "left" again. Found at index 2, it makes the next search start at 3.
        from = static_cast<std::size_t>(std::find(serve.events.begin(), serve.events.end(), *left) -
                                        serve.events.begin()) +
               1;
    }
    std::vector<QString> traffic;
    std::vector<QJsonObject> trafficEvents;
    for (const QJsonObject& e : serve.events)
        if (e["event"].toString() == "vehicle" || e["event"].toString() == "left") {
            traffic.push_back(e["event"].toString());
            trafficEvents.push_back(e);
        }
    // Strict alternation shows that the second vehicle enters only after the first has left.
    const std::vector<QString> expected{"vehicle", "left", "vehicle", "left"};
    ASSERT_EQ(traffic, expected);
    // The expected size is computed here from the shipped vehicle's boxes, so a change to that
    // vehicle needs no new numbers in this test.
    const VehicleTruth truth = computeTruth(testing::shippedVehicle("K33").boxes);
    const QJsonObject& first = trafficEvents[0];
    EXPECT_EQ(first["vehicle"].toString(), "K33");
    EXPECT_EQ(first["number"].toInt(), 1);
    EXPECT_EQ(first["speed"].toDouble(), 20000);
    EXPECT_GE(first["time"].toDouble(), 0.5);
    EXPECT_EQ(first["truth"].toObject()["length"].toInt(), truth.length);
    EXPECT_EQ(first["truth"].toObject()["width"].toInt(), truth.width);
    EXPECT_EQ(first["truth"].toObject()["height"].toInt(), truth.height);
    EXPECT_EQ(trafficEvents[2]["number"].toInt(), 2);
    // The second vehicle enters at the very time at which the first one left, with no gap between
    // them.
    EXPECT_EQ(trafficEvents[2]["time"].toDouble(), trafficEvents[1]["time"].toDouble());

    // Without noise the empty lane reads the same every scan; the cars changed some scans.
    const auto answers = testing::startSequenceAnswers();
    // The start sequence has 15 answers (M-, twelve DS, CS, M+), so the first scan is telegram 15.
    // More than 25 telegrams guarantees that it exists and that at least ten scans follow to
    // compare with it.
    ASSERT_GT(reader.telegrams.size(), answers.size() + 10);
    const auto emptyLane =
        devices::rod4::parseMeasurement(reader.telegrams[answers.size()], 235, false);
    ASSERT_TRUE(emptyLane);
    int vehicleScans = 0;
    for (std::size_t i = answers.size() + 1; i < reader.telegrams.size(); ++i) {
        const auto scan = devices::rod4::parseMeasurement(reader.telegrams[i], 235, false);
        ASSERT_TRUE(scan) << "telegram " << i;
        bool changed = false;
        for (std::size_t k = 0; k < scan->points.size(); ++k)
            changed = changed || scan->points[k].first != emptyLane->points[k].first;
        // Adds 1 for a scan that differs in at least one point, however many points differ.
        vehicleScans += changed;
    }
    EXPECT_GT(vehicleScans, 0);

    QTcpSocket control;
    control.connectToHost("127.0.0.1", static_cast<quint16>((*listening)["control"].toInt()));
    // The socket may still be connecting; Qt buffers the bytes and sends them once the event loop,
    // run by finished() below, has completed the connection.
    control.write("quit\n");
    ASSERT_TRUE(serve.finished(kStopWaitMs));
    EXPECT_EQ(serve.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(serve.process.exitCode(), 0) << serve.errors();
    ASSERT_FALSE(serve.events.empty());
    EXPECT_EQ(serve.events.back()["event"].toString(), "stopped");
    EXPECT_EQ(serve.events.back()["driven"].toInt(), 2);
}

struct StopCase {
    const char* name;
    bool serial;
    int signal;
};

// GoogleTest calls this to show the parameter; without it a failure would print the struct as raw
// bytes.
void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class ServeStopTest : public ServeProcessTest, public ::testing::WithParamInterface<StopCase> {};

// The loop checks what "listening" announces for the chosen transport: an existing device path for
// serial, a host with a real port for TCP. Only then is the signal sent, when the simulator is
// known to be up.
TEST_P(ServeStopTest, signal_stopsCleanlyWithStatusZero) {
    QStringList args{"--ini", ini};
    if (GetParam().serial)
        args << "--serial";
    Serve serve(args);
    const auto listening = serve.next("listening", kStartWaitMs);
    ASSERT_TRUE(listening) << serve.errors();
    for (const char* scanner : {"left", "right", "front"}) {
        const QString where = (*listening)[scanner].toString();
        if (GetParam().serial) {
            EXPECT_TRUE(QFileInfo(where).exists() && where.startsWith("/dev/"))
                << where.toStdString();
        } else {
            EXPECT_NE(hostPort(where).second, 0) << where.toStdString();
        }
    }
    EXPECT_FALSE(listening->contains("control"));

    // Sent with kill() because QProcess::terminate() sends SIGTERM only, and one case needs
    // SIGINT.
    ASSERT_EQ(::kill(static_cast<pid_t>(serve.process.processId()), GetParam().signal), 0);
    ASSERT_TRUE(serve.finished(kStopWaitMs));
    // A process ended by the signal's default action would report CrashExit; NormalExit shows that
    // the signal was handled.
    EXPECT_EQ(serve.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(serve.process.exitCode(), 0) << serve.errors();
    EXPECT_EQ(serve.names().back(), "stopped");
    if (GetParam().serial) { // the pseudo-terminals are gone with the simulator
        EXPECT_FALSE(QFileInfo((*listening)["left"].toString()).exists());
    }
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ServeStopTest,
                         ::testing::Values(StopCase{"tcpSigterm", false, SIGTERM},
                                           StopCase{"serialSigint", true, SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServeProcessTest, portsInUse_failWithStatusOne) {
    // Has to outlive the second process, as it holds the ports that the second one must fail to
    // get.
    Serve first({"--ini", ini});
    const auto listening = first.next("listening", kStartWaitMs);
    ASSERT_TRUE(listening) << first.errors();
    // A second lane on the ports the first one picked, as a station's fixed ini would name them.
    const QString fixed = dir.filePath("fixed.ini");
    writeIni(fixed, std::to_string(hostPort((*listening)["left"].toString()).second),
             std::to_string(hostPort((*listening)["front"].toString()).second));
    Serve second({"--ini", fixed});
    ASSERT_TRUE(second.finished(kStartWaitMs));
    EXPECT_EQ(second.process.exitCode(), 1);
    EXPECT_NE(second.errors().find("cannot listen on 127.0.0.2"), std::string::npos);
    // The failure comes before anything is announced, so a reader of the JSON lines never sees a
    // "listening" for this lane.
    EXPECT_TRUE(second.events.empty());
}

struct RefusedServe {
    const char* name;
    QStringList arguments; // after "serve"; "INI" stands for the test's ini
    std::string extraTcp;  // a line added to section TCP of that ini
    int exitCode;
    const char* message; // part of stderr
};

void PrintTo(const RefusedServe& c, std::ostream* os) {
    *os << c.name;
}

class ServeRefusalTest : public ServeProcessTest,
                         public ::testing::WithParamInterface<RefusedServe> {};

TEST_P(ServeRefusalTest, exitsWithMessage) {
    // Replaces the ini that SetUp wrote; with an empty extraTcp the content is the same as before.
    writeIni(ini, "0", "0", GetParam().extraTcp);
    QStringList args = GetParam().arguments;
    // The match is case-sensitive, so the option "--ini" stays as it is and only the placeholder
    // is replaced.
    args.replaceInStrings("INI", ini);
    Serve serve(args);
    ASSERT_TRUE(serve.finished(kStartWaitMs));
    EXPECT_EQ(serve.process.exitCode(), GetParam().exitCode);
    const std::string errors = serve.errors();
    EXPECT_NE(errors.find(GetParam().message), std::string::npos) << errors;
    EXPECT_TRUE(serve.events.empty());
}

// The two faulty command lines expect status 2; the missing ini and the refused address, found in
// the lane's settings, expect 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServeRefusalTest,
    ::testing::Values(
        RefusedServe{"unknownVehicle",
                     {"--ini", "INI", "--vehicle", "XX9"},
                     "",
                     2,
                     "unknown vehicle \"XX9\""},
        RefusedServe{"missingIni", {"--ini", "/nonexistent/lane.ini"}, "", 1, "does not exist"},
        // Added at the top of section TCP: the reader takes the first IPFront it finds.
        RefusedServe{"lanAddress", {"--ini", "INI"}, "IPFront=192.168.60.5", 1, "not a loopback"},
        RefusedServe{"badOption", {"--ini", "INI", "--count", "2"}, "", 2, "--vehicle CODE"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lanesim
