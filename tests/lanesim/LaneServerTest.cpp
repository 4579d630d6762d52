// The served lane on loopback, in this process: a station's client connects to a scanner,
// sends its start sequence and reads the answers and the scans; the control channel queues
// vehicles and answers status.

#include "tools/lanesim/LaneServer.h"
#include "tests/lanesim/LaneFixture.h"
#include "tests/lanesim/StationLink.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <QElapsedTimer>

#include <chrono>
#include <cmath>
#include <thread>
#include <fcntl.h>
#include <memory>
#include <ostream>
#include <unistd.h>

namespace lanesim {
namespace {

// Waits are bounded generously; a healthy run needs a fraction of them.
constexpr int kConnectWaitMs = 5000;
constexpr int kAnswerWaitMs = 5000;

using testing::TelegramReader;

// Runs a server inside the test's own thread and records the events it reports. Server and clients
// share one event loop, so a test has to wait with QTest::qWaitFor; a plain blocking wait would
// stop the server as well.
class LaneServerTest : public ::testing::Test {
protected:
    LaneConfig lane = testing::handLane();
    std::vector<QJsonObject> events;
    // Declared after events so that it is destroyed first: the callback given to the server in
    // start() writes to events through this, and must not be called once that vector is gone.
    std::unique_ptr<LaneServer> server;

    // Port 0 everywhere: the server picks free ports, so parallel runs never collide.
    void start(TelegramFormat format, bool serial = false,
               std::optional<quint16> control = std::nullopt) {
        ServeSetup setup;
        setup.endpoints.format = format;
        // In the order left, right, front. Each scanner has its own loopback address, so they can
        // be told apart even with equal port numbers.
        setup.endpoints.scanners = {ScannerAddress{"127.0.0.2", 0}, ScannerAddress{"127.0.0.3", 0},
                                    ScannerAddress{"127.0.0.4", 0}};
        setup.serial = serial;
        // Without a value there is no control channel; 0 asks for one on a free port.
        setup.controlPort = control;
        // No spread and no dropouts, which lets the tests compare readings exactly.
        setup.noise = {0, 0, kNoEchoReading};
        setup.traffic.emptySeconds = 1e6; // the lane stays empty: every scan reads the same
        server =
            std::make_unique<LaneServer>(lane, testing::shippedCatalogue(), setup,
                                         [this](const QJsonObject& e) { events.push_back(e); });
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }

    // Gives each event as "event scanner". An event without a scanner keeps the blank, which is
    // why the expected lists begin with "listening " and not "listening".
    std::vector<QString> eventNames() const {
        std::vector<QString> names;
        for (const QJsonObject& e : events)
            names.push_back(e["event"].toString() + ' ' + e["scanner"].toString());
        return names;
    }

    // Splits "host:port" at the last colon. A port that is not a number becomes 0.
    static std::pair<QString, quint16> hostPort(const QString& where) {
        const auto colon = where.lastIndexOf(':');
        return {where.left(colon), static_cast<quint16>(where.mid(colon + 1).toUInt())};
    }

    // A station's TCP client connected to the scanner, its received telegrams in reader.
    std::unique_ptr<QTcpSocket> connectStation(ScannerId id, TelegramReader& reader) {
        // The handler keeps a reference to reader, so the reader must outlive the returned socket.
        // Callers declare the reader first, which destroys it last.
        auto socket = std::make_unique<QTcpSocket>();
        QObject::connect(socket.get(), &QTcpSocket::readyRead, socket.get(),
                         [&reader, s = socket.get()] { reader.add(s->readAll()); });
        const auto [host, port] = hostPort(server->where(id));
        socket->connectToHost(host, port);
        // A connected socket shows that the TCP connection stands, not that the server has already
        // dealt with it; tests wait for answers or events to learn that.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return socket->state() == QAbstractSocket::ConnectedState; }, kConnectWaitMs));
        return socket;
    }
};

// The empty lane as the scanner sees it without noise: steps first..last-1 of the full scan.
std::vector<std::uint16_t> emptyLaneSteps(const LaneConfig& lane, ScannerId id, int first,
                                          int last) {
    // Computes the expected readings with a scanner of its own on the full scan, so that steps
    // outside the calibration window can be compared too.
    LaneScanner scanner(fullScanLane(lane), {0, 0, kNoEchoReading}, 1);
    LaneScan scan;
    scanner.scan(std::nullopt, scan);
    const auto& full = id == ScannerId::Left    ? scan.left
                       : id == ScannerId::Right ? scan.right
                                                : scan.front;
    // In a full scan the index is the step number, and last is excluded: 265 to 500 gives 235
    // values.
    return {full.begin() + first, full.begin() + last};
}

struct StreamCase {
    const char* name;
    ScannerId scanner;
    TelegramFormat format;
    int first;
    int last;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StreamCase; otherwise a failing case is printed as raw bytes.
void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

// LaneServerTest already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class LaneServerStreamTest : public LaneServerTest,
                             public ::testing::WithParamInterface<StreamCase> {};

TEST_P(LaneServerStreamTest, startSequence_isAnsweredThenScansStream) {
    const StreamCase& c = GetParam();
    const bool cartesian = c.format == TelegramFormat::Cartesian;
    start(c.format);
    TelegramReader reader;
    auto station = connectStation(c.scanner, reader);
    const std::string sequence = testing::stationStartSequence(c.first, c.last);
    station->write(sequence.data(), static_cast<qint64>(sequence.size()));

    const auto answers = testing::startSequenceAnswers();
    // At least, not exactly, this many: scans can arrive right behind the last answer within the
    // same wait.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return reader.telegrams.size() >= answers.size(); }, kAnswerWaitMs));
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(reader.telegrams[i], answers[i]) << "answer " << i;

    // About 25 a second; only "at least 10 within 2 s" is asserted.
    const std::size_t wanted = answers.size() + 10;
    // At one scan every 40 ms, 2 s have room for about 50, five times what is asked for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return reader.telegrams.size() >= wanted; }, 2000))
        << "telegrams after the answers: " << reader.telegrams.size() - answers.size();

    const int n = c.last - c.first;
    const auto expected = emptyLaneSteps(lane, c.scanner, c.first, c.last);
    // -1 means no scan seen yet. The first scan may carry any number; from then on each must be
    // one higher, so a lost or repeated scan fails.
    int previousScan = -1;
    for (std::size_t i = answers.size(); i < reader.telegrams.size(); ++i) {
        const std::string& telegram = reader.telegrams[i];
        // 15 bytes of frame plus a fixed size for each step, 6 polar or 14 Cartesian. For steps
        // 265 to 500 that is 15 + 6 * 235 = 1425 or 15 + 14 * 235 = 3305.
        ASSERT_EQ(telegram.size(), 15u + (cartesian ? 14u : 6u) * static_cast<std::size_t>(n));
        const auto scan = devices::rod4::parseMeasurement(telegram, n, cartesian);
        ASSERT_TRUE(scan);
        EXPECT_EQ(scan->segment, 1);
        if (previousScan >= 0) {
            EXPECT_EQ(scan->scanNumber, previousScan + 1);
        }
        previousScan = scan->scanNumber;
        for (int k = 0; k < n; ++k) {
            const auto& p = scan->points[static_cast<std::size_t>(k)];
            // A polar point has its range in first. A Cartesian point has two coordinates, so the
            // range is rebuilt from them and may be off by 1 mm, while polar must match exactly.
            const double range = cartesian ? std::hypot(p.first, p.second) : p.first;
            EXPECT_NEAR(range, expected[static_cast<std::size_t>(k)], cartesian ? 1.0 : 0.0)
                << "telegram " << i << " step " << c.first + k;
        }
    }
    const QString name = QString::fromLatin1(scannerName(c.scanner).data());
    // The whole list is compared, so streaming must be reported once for the connection and not
    // again with each scan. The checks below rely on it being the last event.
    const std::vector<QString> expectedEvents{"listening ", "connected " + name,
                                              "streaming " + name};
    EXPECT_EQ(eventNames(), expectedEvents);
    EXPECT_EQ(events.back()["first"].toInt(), c.first);
    EXPECT_EQ(events.back()["last"].toInt(), c.last);
}

INSTANTIATE_TEST_SUITE_P(
    Scanners, LaneServerStreamTest,
    ::testing::Values(
        StreamCase{"leftPolar", ScannerId::Left, TelegramFormat::Polar, 265, 500},
        StreamCase{"rightPolar", ScannerId::Right, TelegramFormat::Polar, 265, 500},
        StreamCase{"frontPolar", ScannerId::Front, TelegramFormat::Polar, 280, 514},
        // Beyond the calibration window, which the lane traces as well.
        StreamCase{"leftPolarWholeScan", ScannerId::Left, TelegramFormat::Polar, 0, 528},
        StreamCase{"leftCartesian", ScannerId::Left, TelegramFormat::Cartesian, 265, 500}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaneServerTest, sideScanners_shareThePortTheServerPicked) {
    // Left and right both ask for port 0, yet must end up with the same number. That works because
    // they listen on different addresses.
    start(TelegramFormat::Polar);
    const auto [leftHost, leftPort] = hostPort(server->where(ScannerId::Left));
    const auto [rightHost, rightPort] = hostPort(server->where(ScannerId::Right));
    EXPECT_EQ(leftHost, "127.0.0.2");
    EXPECT_EQ(rightHost, "127.0.0.3");
    EXPECT_NE(leftPort, 0);
    EXPECT_EQ(leftPort, rightPort);
    ASSERT_FALSE(events.empty());
    // The first event has to announce the same addresses that where() returns, since a client
    // outside the process learns the chosen ports from it.
    EXPECT_EQ(events[0]["left"].toString(), server->where(ScannerId::Left));
    EXPECT_EQ(events[0]["front"].toString(), server->where(ScannerId::Front));
}

TEST_F(LaneServerTest, newStation_replacesTheOldOne) {
    start(TelegramFormat::Polar);
    TelegramReader oldReader;
    auto oldStation = connectStation(ScannerId::Left, oldReader);
    const std::string sequence = testing::stationStartSequence(265, 500);
    oldStation->write(sequence.data(), static_cast<qint64>(sequence.size()));
    // The start sequence has 15 answers, so more than 16 telegrams means that at least two scans
    // have come and the old station is really streaming when the new one connects.
    ASSERT_TRUE(QTest::qWaitFor([&] { return oldReader.telegrams.size() > 16; }, kAnswerWaitMs));

    TelegramReader newReader;
    auto newStation = connectStation(ScannerId::Left, newReader);
    // The server closes the old connection itself; the old station does nothing to leave.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return oldStation->state() == QAbstractSocket::UnconnectedState; }, kConnectWaitMs));
    // The new station finds a scanner in its power-on state: nothing streams before it asks.
    newStation->write(sequence.data(), static_cast<qint64>(sequence.size()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return newReader.telegrams.size() > 16; }, kAnswerWaitMs));
    // The first telegram must be an answer. Had the subscription of the old station lived on, a
    // scan could stand here.
    EXPECT_EQ(newReader.telegrams[0], "M-");
    // Index 15 is the first telegram after the 15 answers, and 500 - 265 = 235 steps.
    const auto scan = devices::rod4::parseMeasurement(newReader.telegrams[15], 235, false);
    ASSERT_TRUE(scan);
    // The old station must be reported gone before the new one is reported connected.
    const std::vector<QString> expectedEvents{"listening ",     "connected left",
                                              "streaming left", "disconnected left",
                                              "connected left", "streaming left"};
    EXPECT_EQ(eventNames(), expectedEvents);
}

TEST_F(LaneServerTest, serialScanner_speaksOverItsPseudoTerminal) {
    start(TelegramFormat::Polar, true);
    const QString path = server->where(ScannerId::Front);
    ASSERT_TRUE(path.startsWith("/dev/")) << path.toStdString();
    EXPECT_NE(path, server->where(ScannerId::Left));
    // O_NONBLOCK is essential: the server writes from this same thread, so a read that waited for
    // data would wait forever. O_NOCTTY keeps the pseudo-terminal from becoming the test's
    // controlling terminal.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0) << path.toStdString();
    const std::string sequence = testing::stationStartSequence(280, 514);
    ASSERT_EQ(::write(fd, sequence.data(), sequence.size()), static_cast<ssize_t>(sequence.size()));

    TelegramReader reader;
    const auto answers = testing::startSequenceAnswers();
    // qWaitFor runs the event loop between calls of the condition, so each call takes what the
    // server has written since. A read that gives nothing just means trying again; a telegram
    // split over two reads is joined by the reader.
    const bool enough = QTest::qWaitFor(
        [&] {
            char bytes[8192];
            const ssize_t n = ::read(fd, bytes, sizeof bytes);
            if (n > 0)
                reader.add(std::string_view(bytes, static_cast<std::size_t>(n)));
            return reader.telegrams.size() >= answers.size() + 3;
        },
        kAnswerWaitMs);
    ::close(fd);
    // Checked after the close, so the descriptor is released on a timeout too.
    ASSERT_TRUE(enough) << reader.telegrams.size();
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(reader.telegrams[i], answers[i]) << "answer " << i;
    const auto expected = emptyLaneSteps(lane, ScannerId::Front, 280, 514);
    // The first scan follows directly after the answers; 514 - 280 = 234 steps.
    const auto scan = devices::rod4::parseMeasurement(reader.telegrams[answers.size()], 234, false);
    ASSERT_TRUE(scan);
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(scan->points[k].first, expected[k]) << "step " << 280 + k;
}

// Sends lines to the control channel and collects the JSON answers.
struct ControlClient {
    QTcpSocket socket;
    std::vector<QJsonObject> answers;

    explicit ControlClient(quint16 port) {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] {
            // One signal can stand for several answers, and a line may arrive in parts: take all
            // complete lines and leave the rest for the next signal.
            while (socket.canReadLine())
                answers.push_back(QJsonDocument::fromJson(socket.readLine()).object());
        });
        // Does not wait for the connection: Qt buffers what ask() writes meanwhile and sends it
        // once connected.
        socket.connectToHost("127.0.0.1", port);
    }
    // expected is the total number of answers since the client was made, not those to this call:
    // three commands and then one more make it 3, then 4. Returns false on a timeout.
    bool ask(const char* lines, std::size_t expected) {
        socket.write(lines);
        return QTest::qWaitFor([&] { return answers.size() >= expected; }, kAnswerWaitMs);
    }
};

TEST_F(LaneServerTest, controlChannel_queuesReportsAndQuits) {
    start(TelegramFormat::Polar, false, quint16{0});
    ASSERT_TRUE(server->controlPort());
    ASSERT_NE(*server->controlPort(), 0);
    EXPECT_EQ(events[0]["control"].toInt(), *server->controlPort());
    // Must be in place before "quit" is sent, as a spy does not see earlier signals.
    QSignalSpy quit(server.get(), &LaneServer::quitRequested);
    ControlClient control(*server->controlPort());

    // Three commands in one write, answered in order. The unknown code is refused without entering
    // the queue, so status still counts one vehicle, and with the lane kept empty that vehicle is
    // waiting, not current.
    ASSERT_TRUE(control.ask("vehicle K33 1000\nvehicle NOPE 5\nstatus\n", 3));
    EXPECT_TRUE(control.answers[0]["ok"].toBool());
    EXPECT_EQ(control.answers[0]["queued"].toInt(), 1);
    EXPECT_FALSE(control.answers[1]["ok"].toBool());
    EXPECT_EQ(control.answers[2]["event"].toString(), "status");
    EXPECT_EQ(control.answers[2]["queued"].toInt(), 1);
    EXPECT_TRUE(control.answers[2]["current"].isNull());
    EXPECT_GE(control.answers[2]["scans"].toInt(), 1);
    EXPECT_EQ(quit.count(), 0);

    ASSERT_TRUE(control.ask("quit\n", 4));
    EXPECT_TRUE(control.answers[3]["quit"].toBool());
    // Nothing is awaited after the answer, so the signal must have been emitted by the time the
    // answer is read.
    EXPECT_EQ(quit.count(), 1);
}

// Scanners on clocks of their own keep the true time, as a lane's do whatever the station's
// machine is doing: a lane held up for a while has taken every scan that fell due meanwhile as
// soon as it runs again, rather than going on from where it stopped.
TEST_F(LaneServerTest, sideClocks_heldUpLaneCatchesUpWithTheTime) {
    ServeSetup setup;
    setup.endpoints.scanners = {ScannerAddress{"127.0.0.2", 0}, ScannerAddress{"127.0.0.3", 0},
                                ScannerAddress{"127.0.0.4", 0}};
    setup.noise = {0, 0, kNoEchoReading};
    setup.traffic.emptySeconds = 1e6;
    setup.sideClocks = std::array<ScannerClock, 2>{ScannerClock{0.3, 0}, ScannerClock{0.7, 0}};
    LaneServer served(lane, testing::shippedCatalogue(), setup, [](const QJsonObject&) {});
    // Started before the server, so elapsed is never shorter than the time the lane has run, which
    // the upper bound needs.
    QElapsedTimer held;
    held.start();
    QString error;
    ASSERT_TRUE(served.start(&error)) << error.toStdString();
    // Nothing runs the event loop for 400 ms (ten scans), then it runs briefly.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // Shorter than a scan period, so normal ticking could add one scan at most; the other missing
    // ones have to be caught up.
    QTest::qWait(20);
    const double elapsed = static_cast<double>(held.elapsed()) / 1000;
    // Read after elapsed with no event loop in between, so no scan can slip in. At 420 ms, 420 /
    // 40 gives 10, and 10 or 11 scans pass; a lane that went on from where it stopped would have
    // one or two.
    const int scans = served.status()["scans"].toInt();
    // Scan 0 at the start, one every 40 ms since; a scan's worth of slack for the timer.
    EXPECT_GE(scans, static_cast<int>(elapsed / kScanPeriod)) << "after " << elapsed << " s";
    EXPECT_LE(scans, static_cast<int>(elapsed / kScanPeriod) + 1) << "after " << elapsed << " s";
}

TEST_F(LaneServerTest, portInUse_failsWithAMessageAndOpensNothing) {
    start(TelegramFormat::Polar);
    const auto [host, port] = hostPort(server->where(ScannerId::Front));
    ServeSetup clash;
    // Only the front address clashes. The side scanners ask for free ports and could open, so the
    // failure has to undo them as well: where() must be empty afterwards.
    clash.endpoints.scanners = {ScannerAddress{"127.0.0.2", 0}, ScannerAddress{"127.0.0.3", 0},
                                ScannerAddress{host.toStdString(), port}};
    std::vector<QJsonObject> clashEvents;
    LaneServer second(lane, testing::shippedCatalogue(), clash,
                      [&](const QJsonObject& e) { clashEvents.push_back(e); });
    QString error;
    EXPECT_FALSE(second.start(&error));
    EXPECT_TRUE(error.contains("front scanner")) << error.toStdString();
    // A failed start must not announce itself: no listening event for a lane that serves nothing.
    EXPECT_TRUE(clashEvents.empty());
    EXPECT_TRUE(second.where(ScannerId::Left).isEmpty());
}

} // namespace
} // namespace lanesim
