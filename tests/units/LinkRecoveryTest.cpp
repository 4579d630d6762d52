// A side unit whose scanner link drops and comes back, against a scripted scanner: the unit
// tries again by itself, keeps its state and background, and tells each step of its link.

#include "devices/rod4/ROD4Scanner.h"
#include "devices/rod4/Telegram.h"
#include "engine/RecordFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using engine::LinkState;
using namespace std::chrono_literals;

// kLast is exclusive: kLast - kFirst gives the 10 ranges of both a scripted scan and the
// background, so the two stay the same length.
constexpr int kFirst = 200, kLast = 210; // the window: 10 beams

// The scanner at the other end of every connection the unit opens. While `cut`, a connection
// fails on its next read or write and no new one opens; with `garbage` the scanner sends bytes
// that are no telegrams.
struct ScriptedScanner {
    // The flags are atomic because the test's thread flips them while the unit may be inside a
    // read or write on a thread of its own.
    std::atomic<bool> cut{false};
    std::atomic<bool> garbage{false};
    // Counts successful opens only, across all connections, so an attempt made while `cut` leaves
    // it unchanged.
    std::atomic<int> opened{0};
};

// One end of a link whose behaviour is decided at each call by the shared ScriptedScanner, so a
// test can cut, restore or spoil a running connection without touching the unit. The scanner is
// held by reference and has to outlive the connection.
class ScriptedConnection : public devices::link::Connection {
public:
    explicit ScriptedConnection(ScriptedScanner& scanner) : scanner_(scanner) {}
    void open() override {
        // Nothing is thrown or returned on failure; isOpen() and lastError() are what tell a
        // failed attempt.
        open_ = !scanner_.cut;
        if (open_)
            ++scanner_.opened;
    }
    bool isOpen() const override { return open_; }
    void close() override { open_ = false; }
    // -1 stands for a link that broke, 0 for one that was not open; an open one takes the whole
    // buffer at once and ignores its content.
    int write(const char*, int length) override { return broken() ? -1 : (open_ ? length : 0); }
    int read(char* buffer, int capacity) override {
        if (broken())
            return -1;
        if (!open_)
            return 0;
        std::string bytes;
        if (scanner_.garbage) {
            // A frame with no measurement in it, followed by bytes outside any frame, so both
            // kinds of unreadable input reach the unit.
            bytes = std::string("\x02") + std::string(120, 'Q') + "\x03 noise";
        } else {
            // One range of 4000 per beam of the window. The counter is raised before use, so the
            // first telegram of a connection carries 1.
            const std::vector<std::uint16_t> ranges(kLast - kFirst, 4000);
            bytes = "\x02" + devices::rod4::formatPolarMeasurement(++scans_, 1, ranges) + "\x03";
        }
        // A telegram is delivered whole or not at all: with too small a buffer nothing is copied
        // and the caller sees 0 bytes.
        if (static_cast<int>(bytes.size()) > capacity)
            return 0;
        std::memcpy(buffer, bytes.data(), bytes.size());
        return static_cast<int>(bytes.size());
    }
    bool waitForData(int) override {
        std::this_thread::sleep_for(10ms); // a scan every 40 ms or so, as the scanner sends them
        return true;
    }
    std::string lastError() const override { return open_ ? std::string() : "closed by the scripted scanner"; }

private:
    // Asking has a side effect: under `cut` the connection closes itself. Clearing `cut`
    // afterwards does not revive it, and read() then gives 0 until open() is called again, which
    // is why recovery shows up as another count in `opened`.
    bool broken() {
        if (!scanner_.cut)
            return false;
        open_ = false;
        return true;
    }
    ScriptedScanner& scanner_;
    bool open_ = false;
    int scans_ = 0;
};

// Runs each test in its own temporary working directory and records what the unit signals.
// `states` and `lost` are guarded by `mutex` because the handlers run on whichever thread emits.
// The unit is a local of the test body, so it is gone before these members are.
class LinkRecovery : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    ScriptedScanner scanner;
    std::mutex mutex;
    std::vector<LinkState> states;
    std::vector<QString> lost;

    void SetUp() override {
        QDir::setCurrent(dir.path());
        QDir().mkpath("Background");
    }
    void TearDown() override { QDir::setCurrent(previous); }

    // Every connection the factory makes refers to the same `scanner`. The handlers are attached
    // before the caller can call connect(), so the first Connected is recorded too.
    std::unique_ptr<devices::ROD4Scanner> unit() {
        auto u = std::make_unique<devices::ROD4Scanner>(
            [this](const engine::ScannerLinkConfig&) { return std::make_unique<ScriptedConnection>(scanner); });
        // The tests wait by sleeping and run no event loop, so a queued signal to the unit would
        // not be delivered in time; a direct connection records it at the moment it is emitted.
        QObject::connect(u.get(), &engine::SideScannerUnit::LinkStateChanged, u.get(),
                         [this](LinkState s) {
                             std::lock_guard lock(mutex);
                             states.push_back(s);
                         },
                         Qt::DirectConnection);
        QObject::connect(u.get(), &engine::SideScannerUnit::LinkLost, u.get(),
                         [this](const QString& text) {
                             std::lock_guard lock(mutex);
                             lost.push_back(text);
                         },
                         Qt::DirectConnection);
        return u;
    }
    std::vector<LinkState> seen() {
        std::lock_guard lock(mutex);
        return states;
    }
    // Polls every 20 ms and may miss a state that passes more quickly; the complete sequence is in
    // seen(). The state is read once more at the end, so a change just at the bound still counts.
    bool reaches(const engine::SideScannerUnit& u, LinkState state, std::chrono::seconds bound) {
        const auto until = std::chrono::steady_clock::now() + bound;
        while (u.linkState() != state && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(20ms);
        return u.linkState() == state;
    }
    engine::StationConfig config() {
        engine::StationConfig c;
        c.sideProtocol = "ASCII_POLAR";
        return c;
    }
};

TEST_F(LinkRecovery, lostLinkIsTriedAgainAndTheUnitKeepsItsBackground) {
    const std::vector<int> background(kLast - kFirst, 5000);
    ASSERT_TRUE(engine::writeBackgroundFile(engine::kLeftBackgroundFile, kFirst, kLast, background));
    auto u = unit();
    ASSERT_TRUE(u->connect(true, config()));
    u->setWindow(kFirst, kLast, 0);
    ASSERT_TRUE(u->startAcquisition());
    ASSERT_TRUE(u->readBackground(engine::kLeftBackgroundFile));
    ASSERT_TRUE(reaches(*u, LinkState::Up, 10s)) << "the start sequence and the first scans";
    EXPECT_EQ(u->linkSample().drops, 0u);

    scanner.cut = true;
    ASSERT_TRUE(reaches(*u, LinkState::Retrying, 5s));
    std::this_thread::sleep_for(2500ms); // attempts at 1 s and 3 s fail while the scanner is away
    EXPECT_EQ(u->linkState(), LinkState::Retrying);
    // Still the first connection: open() does not count while the scanner is cut.
    EXPECT_EQ(scanner.opened, 1);
    scanner.cut = false;
    ASSERT_TRUE(reaches(*u, LinkState::Up, 15s)) << "back by itself, start sequence and all";
    EXPECT_EQ(scanner.opened, 2);

    EXPECT_EQ(u->state(), engine::UnitState::BackgroundReady) << "the background stays valid";
    // One loss is one drop, however many attempts follow it.
    EXPECT_EQ(u->linkSample().drops, 1u);
    // Failed attempts add no entries: Retrying stands once between the two runs of Connected and
    // Up.
    EXPECT_EQ(seen(), (std::vector<LinkState>{LinkState::Connected, LinkState::Up, LinkState::Retrying,
                                              LinkState::Connected, LinkState::Up}));
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(lost.size(), 1u);
        EXPECT_TRUE(lost[0].startsWith("left scanner connection lost")) << lost[0].toStdString();
    }

    // Switching off while the link is being retried ends at once, without waiting out the pause.
    scanner.cut = true;
    // The second cut comes after the checks on `states` and `lost`, which would otherwise hold its
    // entries as well.
    ASSERT_TRUE(reaches(*u, LinkState::Retrying, 5s));
    const auto stopping = std::chrono::steady_clock::now();
    u->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 1s);
    EXPECT_EQ(u->linkState(), LinkState::Down);
}

TEST_F(LinkRecovery, scannerSendingGarbageIsUnreadableAndUpOnceItSendsScans) {
    scanner.garbage = true;
    auto u = unit();
    ASSERT_TRUE(u->connect(false, config()));
    u->setWindow(kFirst, kLast, 0);
    const auto switchedOn = std::chrono::steady_clock::now();
    ASSERT_TRUE(u->startAcquisition());
    // The wait is longer than the 4 s allowed below, so a late report fails on its time and not as
    // a state never reached.
    ASSERT_TRUE(reaches(*u, LinkState::Unreadable, 10s));
    EXPECT_LT(std::chrono::steady_clock::now() - switchedOn, 4s) << "reported within 4 s of connecting";
    EXPECT_EQ(seen(), (std::vector<LinkState>{LinkState::Connected, LinkState::Unreadable}));
    EXPECT_EQ(u->linkSample().drops, 0u) << "it never was up";

    // Takes effect at the next read() of the open connection, which then returns a scan.
    scanner.garbage = false;
    ASSERT_TRUE(reaches(*u, LinkState::Up, 5s));
    EXPECT_EQ(scanner.opened, 1) << "the same connection: an unreadable link is not reopened";
    u->stop();
}

} // namespace
