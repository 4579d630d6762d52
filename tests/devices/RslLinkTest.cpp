// The RSL 430's datagrams: parsing, pairing the two parts of a scan, and the link around them.

#include "FakeConnection.h"

#include "devices/link/UdpConnection.h"
#include "devices/rsl/RSL430Sensor.h"
#include "devices/rsl/RslDatagram.h"
#include "platform/Logging.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QUdpSocket>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace {

using namespace devices::rsl;
using devices::scanner::ScanLink;
using devices::scanner::SensorReport;
using devices::scanner::TelegramUse;

// Builds one part of a scan as the scanner would send it: a 20-byte header, then `values` copies
// of `value` at two bytes each. With 490 values that makes 1000 bytes, with 411 it makes 842. The
// defaults describe a good part that sees nothing near, since 60000 mm lies beyond the backgrounds
// built below.
std::vector<std::uint8_t> datagram(std::uint32_t scan, std::uint16_t part, int values, std::uint16_t type = 6,
                                   std::uint16_t value = 60000) {
    std::vector<std::uint8_t> d;
    // Appends the low `bytes` bytes of v, least significant first, so 1000 written in four bytes
    // becomes E8 03 00 00.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            d.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    // The length field counts the header too. The cases that cut or falsify a datagram rely on it
    // agreeing with the real size here.
    put(static_cast<std::uint32_t>(20 + 2 * values), 4);
    put(0, 4);
    put(0, 4);
    put(type, 2);
    put(part, 2);
    put(scan, 4);
    for (int k = 0; k < values; ++k)
        put(value, 2);
    return d;
}

std::string text(const std::vector<std::uint8_t>& d) { return std::string(d.begin(), d.end()); }

// Each case runs a fresh assembler through its datagrams, since the outcome depends on what came
// before. In the scan 8 case the late part of scan 7 is told as stale and leaves scan 8
// undisturbed, which still completes. A part is only accepted with its exact size: 490 values for
// part 0, 411 for part 1.
TEST(RslAssembler, pairsTheTwoPartsOfAScanWhicheverComesFirst) {
    using O = RslScanAssembler::Outcome;
    struct Step {
        std::vector<std::uint8_t> d;
        O outcome;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases{
        {"part 0, then part 1", {{datagram(7, 0, 490), O::Started}, {datagram(7, 1, 411), O::Completed}}},
        {"part 1 first", {{datagram(7, 1, 411), O::Started}, {datagram(7, 0, 490), O::Completed}}},
        {"scan 8 abandons scan 7",
         {{datagram(7, 0, 490), O::Started}, {datagram(8, 0, 490), O::Started}, {datagram(7, 1, 411), O::Stale},
          {datagram(8, 1, 411), O::Completed}}},
        {"another telegram type", {{datagram(7, 0, 490, 3), O::Ignored}, {datagram(7, 0, 490), O::Started}}},
        {"part 0 with 978 payload bytes", {{datagram(7, 0, 489), O::SettingError}}},
        {"part 1 with 412 values", {{datagram(7, 1, 412), O::SettingError}}},
    };
    for (const Case& c : cases) {
        RslScanAssembler a;
        for (std::size_t k = 0; k < c.steps.size(); ++k)
            EXPECT_EQ(a.add(c.steps[k].d), c.steps[k].outcome) << c.what << ", datagram " << k;
    }
    // The error code is the number of the part with the wrong size. It also reads 0 while there is
    // no error, so a 0 means part 0 only after a SettingError outcome.
    RslScanAssembler a;
    a.add(datagram(7, 1, 411));
    EXPECT_EQ(a.settingErrorCode(), 0);
    a.add(datagram(7, 1, 410));
    EXPECT_EQ(a.settingErrorCode(), 1);
}

TEST(RslAssembler, aDatagramShorterThanItsHeaderOrItsLengthIsNeverRead) {
    RslScanAssembler a;
    auto d = datagram(7, 0, 490);
    // The cuts sit on the edges: nothing at all, one byte short of the header, a header without
    // its announced values, and one byte short of the full 1000.
    for (std::size_t cut : {std::size_t{0}, std::size_t{19}, std::size_t{20}, d.size() - 1})
        EXPECT_EQ(a.add(std::span(d).first(cut)), RslScanAssembler::Outcome::Malformed) << cut;
    // The length 1000 is 0x03E8, so a low byte of 0xFF makes it 1023, 23 more than the datagram
    // has.
    d[0] = 0xFF; // announces more than it holds
    EXPECT_EQ(a.add(d), RslScanAssembler::Outcome::Malformed);
}

// The first part alone yields no scan; the second one completes it and carries the report. Without
// a background there is nothing to compare the ranges with, yet the scan still tells position 0
// instead of leaving the position empty.
TEST(RslSensor, aCompletedScanTellsItsNumberAtTheScannersPace) {
    RSL430Sensor rsl;
    EXPECT_EQ(rsl.take(text(datagram(77, 1, 411))).kind, SensorReport::Kind::NotAScan) << "half a scan";
    const SensorReport r = rsl.take(text(datagram(77, 0, 490)));
    ASSERT_EQ(r.kind, SensorReport::Kind::Scan);
    EXPECT_EQ(r.position, std::optional<int>(0)) << "no background yet";
    EXPECT_EQ(r.scanNumber, std::optional<std::int64_t>(77));
    EXPECT_DOUBLE_EQ(r.scanPeriod, 0.04);
}

// Part 1 is added first on purpose: the place of a value follows from its part number, not from
// its arrival. Part 0 fills 0 to 489 and part 1 fills 490 to 900, 901 values together, and the
// element after them stays 0.
TEST(RslAssembler, valuesOfPart1FollowThoseOfPart0) {
    RslScanAssembler a;
    a.add(datagram(3, 1, 411, 6, 111));
    a.add(datagram(3, 0, 490, 6, 222));
    EXPECT_EQ(a.values()[0], 222);
    EXPECT_EQ(a.values()[489], 222);
    EXPECT_EQ(a.values()[490], 111);
    EXPECT_EQ(a.values()[900], 111);
    EXPECT_EQ(a.values()[901], 0);
}

// What the receive loop gave the front unit: the positions and the setting errors.
struct Told {
    // Guards both lists, which the receive loop's thread fills while the test's thread looks at
    // them.
    std::mutex mutex;
    std::vector<int> scanning;
    std::vector<int> settingErrors;

    // The hooks keep references to this object and to the sensor, so both must outlive the acquire
    // call that uses them. The value returned tells the link what became of the telegram; Refused
    // is the answer that makes it drop what is queued.
    ScanLink::AcquireHooks hooks(RSL430Sensor& rsl) {
        ScanLink::AcquireHooks h;
        h.telegram = [this, &rsl](const std::string& datagram) {
            const SensorReport r = rsl.take(datagram);
            std::lock_guard lock(mutex);
            if (r.kind == SensorReport::Kind::SettingError) {
                settingErrors.push_back(r.settingError);
                return TelegramUse::Refused;
            }
            // A scan can come without a position, and then nothing is recorded though the link
            // still hears that it was a scan.
            if (r.kind == SensorReport::Kind::Scan && r.position)
                scanning.push_back(*r.position);
            return r.kind == SensorReport::Kind::Scan ? TelegramUse::Scan : TelegramUse::NotAScan;
        };
        return h;
    }
    // Polls until the check holds or 3 s have passed. The check runs with the mutex held, so it
    // may read the lists directly but must not lock the mutex itself.
    template <typename Check> bool waitFor(Check check) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        for (;;) {
            {
                // The lock ends with this block, before the sleep, or the receive loop could
                // hardly get in to record anything.
                std::lock_guard lock(mutex);
                if (check())
                    return true;
            }
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

// An object 3000 mm along the beams 200..203: beams 201 and 202 are smooth object points.
std::vector<std::uint8_t> part0WithObject(std::uint32_t scan) {
    // Beam b has its two bytes at 20 + 2 * b, low byte first. 3000 is 0x0BB8, so beam 200 gets B8
    // at offset 420 and 0B at 421.
    auto part0 = datagram(scan, 0, 490);
    for (int b = 200; b <= 203; ++b) {
        part0[static_cast<std::size_t>(20 + 2 * b)] = 3000 & 0xFF;
        part0[static_cast<std::size_t>(21 + 2 * b)] = 3000 >> 8;
    }
    return part0;
}

TEST(RslLink, reportsTheNearestObjectAndTellsASettingErrorDroppingWhatIsQueued) {
    RSL430Sensor rsl;
    ASSERT_TRUE(rsl.buildBackground(1000000, 5000)); // floor only within the window
    // Borrowed from the connection the link owns, only to learn which local port the test has to
    // send to.
    devices::link::UdpConnection* udp = nullptr;
    ScanLink link(
        [&](const engine::ScannerLinkConfig& c) {
            auto connection = devices::link::makeDatagramConnection(c);
            udp = static_cast<devices::link::UdpConnection*>(connection.get());
            return connection;
        },
        rsl.makeProtocol(), lcRsl);
    ASSERT_TRUE(link.connect({false, "127.0.0.1", 0, {}, 0}, "front scanner"));
    Told told;
    std::atomic<bool> running{true};
    // From here to the join only EXPECT may be used: an ASSERT that returned early would destroy a
    // joinable thread and end the whole test program.
    std::thread loop([&] { link.acquire(running, told.hooks(rsl)); });

    QUdpSocket scanner;
    auto send = [&](const std::vector<std::uint8_t>& d) {
        scanner.writeDatagram(reinterpret_cast<const char*>(d.data()), static_cast<qint64>(d.size()),
                              QHostAddress::LocalHost, udp->localPort());
    };
    send(part0WithObject(9));
    send(datagram(9, 1, 411));
    EXPECT_TRUE(told.waitFor([&] { return !told.scanning.empty(); }));

    send(datagram(10, 0, 489));
    send(datagram(10, 1, 411)); // queued behind the bad one
    EXPECT_TRUE(told.waitFor([&] { return !told.settingErrors.empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    running = false;
    // After the join no other thread touches the lists, so they are read below without the mutex.
    loop.join();
    ASSERT_EQ(told.scanning.size(), 1u) << "the datagram queued behind the setting error was dropped";
    // Beams are 0.1 degrees apart, so beam 201 stands at 20.1 degrees and 3000 mm gives 1030 along
    // the lane. Beam 202 is smooth too but lies farther out.
    EXPECT_EQ(told.scanning[0], static_cast<int>(3000 * std::sin(201 * 0.1 * M_PI / 180)));
    ASSERT_EQ(told.settingErrors.size(), 1u);
    EXPECT_EQ(told.settingErrors[0], 0);
}

// The same on a scripted connection, where the queue behind the bad part is sure to be there:
// a complete scan queued behind it never reaches the object test, and without the bad part in
// front the same scan is told.
TEST(RslLink, aSettingErrorDropsTheDatagramsQueuedBehindIt) {
    // Runs the given datagrams through a real link and sensor on the calling thread and returns
    // what was told. The result is held by pointer because Told contains a mutex and cannot be
    // moved.
    auto run = [](const std::vector<std::vector<std::uint8_t>>& datagrams) {
        RSL430Sensor rsl;
        EXPECT_TRUE(rsl.buildBackground(1000000, 5000));
        auto* connection = new fixture::FakeConnection; // the link's once it connects
        for (const auto& d : datagrams)
            connection->queueRead(std::string(d.begin(), d.end()));
        // The factory wraps the same raw pointer each time it is called, so it must run only once;
        // a second call would give the connection two owners.
        ScanLink link(
            [&](const engine::ScannerLinkConfig&) { return std::unique_ptr<devices::link::Connection>(connection); },
            rsl.makeProtocol(), lcRsl);
        EXPECT_TRUE(link.connect({}, "front scanner"));
        auto told = std::make_unique<Told>();
        std::atomic<bool> running{true};
        ScanLink::AcquireHooks hooks = told->hooks(rsl);
        // Ends the loop once the script is used up, whether the datagrams were read or dropped, so
        // no timing is involved.
        hooks.turn = [&] {
            if (connection->pendingChunks() == 0)
                running = false;
        };
        link.acquire(running, hooks);
        return told;
    };
    const auto bad = run({datagram(10, 0, 489), part0WithObject(11), datagram(11, 1, 411)});
    EXPECT_EQ(bad->settingErrors, std::vector<int>{0});
    EXPECT_TRUE(bad->scanning.empty()) << "scan 11 came behind the setting error";
    const auto clean = run({part0WithObject(11), datagram(11, 1, 411)});
    EXPECT_TRUE(clean->settingErrors.empty());
    EXPECT_EQ(clean->scanning.size(), 1u);
}

} // namespace
