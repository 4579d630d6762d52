// The front unit of the sensor models: the reports it turns into the lane position, and its
// bring-up through the unit factory.

#include "devices/LaneUnits.h"
#include "devices/SensorFrontUnit.h"
#include "engine/ScanClock.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

using devices::SensorFrontUnit;
using engine::FrontModel;

// A scan as the sensor tells it: the nearest object point along the lane (0: none).
void tell(SensorFrontUnit& unit, int position) {
    unit.takeReport(devices::scanner::SensorReport::scan(position, std::nullopt, 0), 1.0);
}

TEST(SensorFrontUnit, measuringKeepsTheLastSeenPositionAndWaitingStartsAfresh) {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path()); // its debug log goes to the working directory
    SensorFrontUnit unit(FrontModel::SickLms);
    QSignalSpy scanning(&unit, &engine::FrontScannerUnit::Scanning);
    QSignalSpy waiting(&unit, &engine::FrontScannerUnit::Waiting);

    tell(unit, 7000); // neither waiting nor measuring: nothing
    EXPECT_EQ(unit.distance(), 0);
    EXPECT_EQ(scanning.count(), 0);

    unit.measure();
    tell(unit, 7000);
    tell(unit, 6960);
    tell(unit, 0); // a scan that lost the vehicle
    EXPECT_EQ(unit.distance(), 6960);
    ASSERT_EQ(scanning.count(), 3);
    EXPECT_EQ(scanning[2][0].toInt(), 0);

    unit.wait();
    tell(unit, 0);
    EXPECT_EQ(unit.distance(), 0);
    EXPECT_EQ(waiting.count(), 1);
}

// The sensors number their scans (the SICK's scan counter, the RSL's datagram scan number): a
// scan read late, or two read together, keep the positions at the moments the scanner took
// them, for the side scans taken in between.
TEST(SensorFrontUnit, positionsAreKeptAtTheMomentsTheScannerTookItsScans) {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    SensorFrontUnit unit(FrontModel::Rsl430);
    unit.measure();
    constexpr double period = 0.04;
    struct Scan {
        std::int64_t number;
        double arrival; // s
        int position;   // mm, 40 mm a scan at 1 m/s
    };
    // Scan 3 waited 40 ms for the receiving thread and came with scan 4; scan 5 is on time.
    for (const Scan& s : {Scan{1, 10.000, 8000}, Scan{2, 10.040, 7960}, Scan{3, 10.120, 7920}, Scan{4, 10.120, 7880},
                          Scan{5, 10.160, 7840}})
        unit.takeReport(devices::scanner::SensorReport::scan(s.position, s.number, period), s.arrival);
    EXPECT_EQ(unit.distance(), 7840);
    // Scan 3 was taken a period (and at most the clock's catching up) after scan 2.
    const double scan3 = 10.040 + period * (1 + engine::ScanClock::kCatchUp);
    EXPECT_NEAR(unit.distanceAt(scan3), 7920, 1) << "scan 3 where the scanner took it, not where it was read";
    EXPECT_NEAR(unit.distanceAt(10.060), 7940, 2) << "between scans 2 and 3, half way";

    // Without the scanner's numbers a position is where it was read.
    SensorFrontUnit arrival(FrontModel::Rsl430);
    arrival.measure();
    for (const Scan& s : {Scan{0, 10.040, 7960}, Scan{0, 10.120, 7920}})
        arrival.takeReport(devices::scanner::SensorReport::scan(s.position, std::nullopt, period), s.arrival);
    EXPECT_NEAR(arrival.distanceAt(10.080), 7940, 1);
}

TEST(SensorFrontUnit, anRsl430ThatCannotBindItsPortDoesNotConnect) {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    // Port 0 lets the system pick a free port. The socket stays bound until the test ends, so the
    // unit's own bind to that address and port has to fail.
    QUdpSocket taken;
    ASSERT_TRUE(taken.bind(QHostAddress::LocalHost, 0));
    engine::StationConfig config;
    config.frontModel = static_cast<int>(FrontModel::Rsl430);
    config.localAddress = "127.0.0.1";
    config.front.port = taken.localPort();
    auto units = devices::makeLaneUnits(config);
    ASSERT_NE(dynamic_cast<SensorFrontUnit*>(units.front.get()), nullptr);
    EXPECT_FALSE(units.front->connect(config)) << "the port is someone else's";

    // Finds a port that is free: bind to 0, note the number while the socket is still bound, then
    // close it so that the unit can take the port.
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    config.front.port = probe.localPort();
    probe.close();
    // This is the unit whose first connect() failed; a refused attempt must leave it able to
    // connect with a corrected config.
    EXPECT_TRUE(units.front->connect(config));
    EXPECT_TRUE(units.front->computeWatchArea(26000, 3300));
    EXPECT_TRUE(units.front->startAcquisition());
}

// A sensor reports every scan it reads; one that reports nothing after its start (no datagrams
// here) has a link that is not up, and the engine will not measure with it.
TEST(SensorFrontUnit, aSensorThatNeverReports_isUnreadableAfterItsBound) {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    engine::StationConfig config;
    config.frontModel = static_cast<int>(FrontModel::Rsl430);
    config.localAddress = "127.0.0.1";
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    config.front.port = probe.localPort();
    probe.close();
    auto units = devices::makeLaneUnits(config);
    ASSERT_TRUE(units.front->connect(config));
    ASSERT_TRUE(units.front->startAcquisition());
    // Connected means started but without a report so far. Up, which the SICK test below waits
    // for, needs scans that arrive.
    EXPECT_EQ(units.front->linkState(), engine::LinkState::Connected);
    // The loop ends as soon as the state is seen. The six seconds only keep a failing run from
    // hanging, and the expectation after the loop decides the result.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    while (units.front->linkState() != engine::LinkState::Unreadable && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(units.front->linkState(), engine::LinkState::Unreadable);
    EXPECT_FALSE(units.front->linkSample().up);
    units.front->stop();
    EXPECT_EQ(units.front->linkState(), engine::LinkState::Down);
}

// A SICK on a loopback port that streams empty-lane scans to whoever connects, and can be cut
// off: its connection dropped and the port closed until it is restored.
class StreamingSick {
public:
    // Port 0 makes the system choose; listen() stores the chosen number in port_, so the port is
    // known before start() is called.
    StreamingSick() { listen(0); }
    // The thread must be joined before its std::thread member is destroyed, or the program
    // terminates. The joinable() check covers an object on which start() was never called.
    ~StreamingSick() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        cut();
    }
    // Needs no lock: port_ is written only by the constructor and restore(), never by the
    // streaming thread.
    int port() const { return port_; }
    // Counts connections over the object's whole life, across cut() and restore(), so a
    // reconnection shows as one more.
    int accepted() const { return accepted_; }
    void start() {
        thread_ = std::thread([this] {
            // The header's last field, 23B, is hexadecimal for 571, the number of values the loop
            // below appends. The two have to change together.
            std::string scan = "\x02sSN LMDscandata 1 1 1 0 0 1 1 1 1 0 0 0 0 0 9C4 11D 0 1 DIST1 3F800000 00000000 DBBA0 683 23B";
            for (int i = 0; i < 571; ++i)
                scan += " EA60";
            scan += " 0 0 0 0 0 0\x03";
            while (!stop_) {
                {
                    // Held for one round of accepting and sending and released before the sleep,
                    // so cut() and restore() get in between rounds and never close a descriptor
                    // that is in use here.
                    std::lock_guard lock(mutex_);
                    // A zero timeout only asks whether a connection is pending. A blocking
                    // accept() would hold the mutex and lock out cut().
                    pollfd p{listener_, POLLIN, 0};
                    if (listener_ >= 0 && ::poll(&p, 1, 0) > 0) {
                        const int fd = ::accept(listener_, nullptr, nullptr);
                        if (fd >= 0) {
                            // Only one client is served; a newer connection replaces the former,
                            // whose descriptor would otherwise leak.
                            if (client_ >= 0)
                                ::close(client_);
                            client_ = fd;
                            ++accepted_;
                        }
                    }
                    // MSG_NOSIGNAL keeps a closed peer from killing the test with SIGPIPE, and
                    // MSG_DONTWAIT keeps a full send buffer from blocking while the mutex is held.
                    if (client_ >= 0)
                        (void)::send(client_, scan.data(), scan.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
            }
        });
    }
    void cut() {
        std::lock_guard lock(mutex_);
        // Goes through pointers so that the members themselves become -1, which the streaming
        // thread reads as nothing to serve. It also makes a second cut() harmless, such as the one
        // in the destructor.
        for (int* fd : {&client_, &listener_})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
    }
    void restore() {
        std::lock_guard lock(mutex_);
        // Takes the same port again, because the unit under test keeps trying the one from its
        // config. SO_REUSEADDR in listen() allows this while the old connection still lingers.
        listen(port_);
    }

private:
    // Called with the mutex held, except from the constructor, when no thread is running yet.
    void listen(int port) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 4);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    // Guards listener_ and client_, which the test thread and the streaming thread both change.
    std::mutex mutex_;
    int listener_ = -1, client_ = -1, port_ = 0;
    std::atomic<int> accepted_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

bool reaches(const engine::FrontScannerUnit& unit, engine::LinkState state, std::chrono::seconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (unit.linkState() != state && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Compares once more, so a state reached just at the deadline still counts. A state that comes
    // and goes between two looks can be missed.
    return unit.linkState() == state;
}

TEST(SensorFrontUnit, aSickWhoseConnectionEnds_isConnectedAgainByItself) {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    StreamingSick sick;
    ASSERT_GT(sick.port(), 0);
    sick.start();
    engine::StationConfig config;
    config.frontModel = static_cast<int>(FrontModel::SickLms);
    config.front.address = "127.0.0.1";
    config.front.port = static_cast<std::uint16_t>(sick.port());
    auto units = devices::makeLaneUnits(config);
    // Told on the unit's thread.
    std::atomic<int> lost{0};
    QObject::connect(units.front.get(), &engine::FrontScannerUnit::LinkLost, units.front.get(), [&] { ++lost; },
                     Qt::DirectConnection);
    ASSERT_TRUE(units.front->connect(config));
    units.front->computeWatchArea(26000, 3300);
    ASSERT_TRUE(units.front->startAcquisition());
    ASSERT_TRUE(reaches(*units.front, engine::LinkState::Up, std::chrono::seconds(5)));

    sick.cut();
    ASSERT_TRUE(reaches(*units.front, engine::LinkState::Retrying, std::chrono::seconds(5)));
    EXPECT_EQ(lost, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    sick.restore();
    ASSERT_TRUE(reaches(*units.front, engine::LinkState::Up, std::chrono::seconds(10)));
    EXPECT_EQ(sick.accepted(), 2);
    EXPECT_EQ(units.front->linkSample().drops, 1u);
    units.front->stop();
    units.front->disconnect();
}

TEST(SensorFrontUnit, theFactoryBuildsTheSickUnitForModel2) {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    engine::StationConfig config;
    config.frontModel = static_cast<int>(FrontModel::SickLms);
    auto units = devices::makeLaneUnits(config);
    // The factory hands out the base interface; the cast gives null if it built another class.
    auto* front = dynamic_cast<SensorFrontUnit*>(units.front.get());
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->model(), FrontModel::SickLms);
}

} // namespace
