// Bringing the lane up against scanners that are not there.

#include "devices/LaneUnits.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include <fstream>

namespace {

// A listening TCP socket on a loopback address: connecting to it succeeds.
class Listener {
public:
    Listener(const char* address, int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, address, &a.sin_addr);
        ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 4) == 0;
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd_); }
    bool ok() const { return ok_; }
    int fd() const { return fd_; }
    int port() const { return port_; }

private:
    int fd_ = -1;
    bool ok_ = false;
    int port_ = 0;
};

// A "scanner" that takes the connection and sends nothing but garbage: bytes outside any
// telegram and framed telegrams that are no measurement, over and over.
class GarbageScanner {
public:
    GarbageScanner(const char* address, int port) : listener_(address, port) {}
    ~GarbageScanner() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        for (int fd : clients_)
            ::close(fd);
    }
    bool ok() const { return listener_.ok(); }
    int port() const { return listener_.port(); }
    void start() {
        thread_ = std::thread([this] {
            const std::string junk = std::string("\x00\xff\x13junk") + "\x02sRA nonsense 1 2 x\x03" +
                                     "\x02MT 7 FFFF zz\x03" + std::string(300, '\x55');
            while (!stop_) {
                pollfd p{listener_.fd(), POLLIN, 0};
                if (::poll(&p, 1, 0) > 0) {
                    const int fd = ::accept(listener_.fd(), nullptr, nullptr);
                    if (fd >= 0)
                        clients_.push_back(fd);
                }
                for (int fd : clients_)
                    (void)::send(fd, junk.data(), junk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
            }
        });
    }

private:
    Listener listener_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::vector<int> clients_;
};

class LaneBringUp : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    std::string ini = dir.filePath("RAZ4odevIzaruv.ini").toStdString();
    void SetUp() override { QDir::setCurrent(dir.path()); }
    void TearDown() override { QDir::setCurrent(previous); }
    void writeIni(int sidePort, int frontPort) {
        std::ofstream(ini) << "[TCP]\nIPLeft=127.0.0.2\nIPRight=127.0.0.3\nIPFront=127.0.0.4\nPort=" << sidePort
                           << "\nFrontPort=" << frontPort << "\n[Connection]\nType=TCP\nProtocol=ASCII_POLAR\n";
    }
};

TEST_F(LaneBringUp, scannersNotListeningFailWithinABoundAndNameWhoFailed) {
    // A port nobody listens on: taken from a listener that is closed again.
    int freePort = 0;
    {
        Listener probe("127.0.0.1", 0);
        freePort = probe.port();
    }
    Listener left("127.0.0.2", 0);
    ASSERT_TRUE(left.ok());
    struct Case {
        int sidePort;
        bool leftUp;
    } cases[] = {{freePort, false}, {left.port(), true}};
    for (const auto& c : cases) {
        writeIni(c.sidePort, freePort);
        const auto config = engine::StationConfig::load(ini);
        engine::Profilon engine(config, devices::makeLaneUnits(config));
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(engine.initialise());
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10))
            << "a refused connection must not hang the bring-up";
        EXPECT_EQ(engine.leftOK(), c.leftUp);
        EXPECT_FALSE(engine.rightOK()) << "nothing listens on the right scanner's address";
        EXPECT_FALSE(engine.frontOK());
        EXPECT_EQ(engine.systemState(), engine::EngineState::InitialisationFailed);
    }
}

TEST_F(LaneBringUp, binaryProtocolIsRefusedClearly) {
    Listener left("127.0.0.2", 0), right("127.0.0.3", left.port()), front("127.0.0.4", 0);
    ASSERT_TRUE(left.ok() && right.ok() && front.ok());
    std::ofstream(ini) << "[TCP]\nIPLeft=127.0.0.2\nIPRight=127.0.0.3\nIPFront=127.0.0.4\nPort=" << left.port()
                       << "\nFrontPort=" << front.port() << "\n[Connection]\nProtocol=BINARY\n";
    const auto config = engine::StationConfig::load(ini);
    engine::Profilon engine(config, devices::makeLaneUnits(config));
    EXPECT_FALSE(engine.initialise());
    EXPECT_TRUE(engine.frontOK()) << "the front unit reads ASCII whatever the side protocol";
    EXPECT_FALSE(engine.leftOK());
    EXPECT_FALSE(engine.rightOK());
}

// The station closed without switching the devices off: the engine stops its units' threads
// before anything they use goes away.
TEST_F(LaneBringUp, engineDestroyedWhileItsUnitsRun) {
    Listener left("127.0.0.2", 0), right("127.0.0.3", left.port()), front("127.0.0.4", 0);
    ASSERT_TRUE(left.ok() && right.ok() && front.ok());
    std::ofstream(ini) << "[TCP]\nIPLeft=127.0.0.2\nIPRight=127.0.0.3\nIPFront=127.0.0.4\nPort=" << left.port()
                       << "\nFrontPort=" << front.port() << "\n[Connection]\nProtocol=ASCII_POLAR\n";
    const auto config = engine::StationConfig::load(ini);
    for (int ms : {0, 150}) {
        auto engine = std::make_unique<engine::Profilon>(config, devices::makeLaneUnits(config));
        ASSERT_TRUE(engine->initialise()) << "the listeners take the connections";
        EXPECT_EQ(engine->systemState(), engine::EngineState::Initialised);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms)); // in the units' start sequence
        const auto started = std::chrono::steady_clock::now();
        engine.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    }
}

// Scanners that answer garbage: switching on and building the background neither hang nor take
// the garbage for scans; the background is never ready, which the window bounds and reports.
TEST_F(LaneBringUp, scannersSendingGarbageNeverGiveABackground) {
    GarbageScanner left("127.0.0.2", 0);
    ASSERT_TRUE(left.ok());
    GarbageScanner right("127.0.0.3", left.port()), front("127.0.0.4", 0);
    ASSERT_TRUE(right.ok() && front.ok());
    for (GarbageScanner* g : {&left, &right, &front})
        g->start();
    writeIni(left.port(), front.port());
    const auto config = engine::StationConfig::load(ini);
    engine::Profilon engine(config, devices::makeLaneUnits(config));
    std::mutex mutex;
    QStringList warnings;
    QObject::connect(&engine, &engine::Profilon::DeviceWarning, &engine,
                     [&](const QString& text) {
                         std::lock_guard lock(mutex);
                         warnings << text;
                     },
                     Qt::DirectConnection);
    const auto started = std::chrono::steady_clock::now();
    // Switching on only connects: garbage cannot be told from a scanner still in its start
    // sequence, so the units come up; once that sequence is done, a link that delivered nothing
    // readable is told, naming the scanner.
    ASSERT_TRUE(engine.initialise());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    ASSERT_TRUE(engine.buildBackground());
    std::this_thread::sleep_for(std::chrono::seconds(15)); // the start sequence and 10 s of averaging
    EXPECT_EQ(engine.systemState(), engine::EngineState::Background);
    EXPECT_EQ(engine.leftUnit().linkState(), engine::LinkState::Unreadable);
    EXPECT_EQ(engine.rightUnit().linkState(), engine::LinkState::Unreadable);
    EXPECT_EQ(engine.frontUnit().linkState(), engine::LinkState::Unreadable);
    {
        std::lock_guard lock(mutex);
        for (const char* scanner : {"左侧雷达", "右侧雷达", "前方雷达"})
            EXPECT_TRUE(warnings.contains(QString::fromUtf8(scanner) + QStringLiteral("无有效数据，请检查雷达的通讯协议设置！")))
                << scanner;
    }
    const auto stopping = std::chrono::steady_clock::now();
    EXPECT_TRUE(engine.shutdown());
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(5));
}

} // namespace
