// The RSL 430's datagrams: parsing, pairing the two parts of a scan, and the socket around them.

#include "devices/rsl/RSL430Socket.h"
#include "devices/rsl/RslDatagram.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

namespace {

using namespace devices::rsl;

std::vector<std::uint8_t> datagram(std::uint32_t scan, std::uint16_t part, int values, std::uint16_t type = 6,
                                   std::uint16_t value = 60000) {
    std::vector<std::uint8_t> d;
    auto put = [&](std::uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            d.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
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
    RslScanAssembler a;
    a.add(datagram(7, 1, 411));
    EXPECT_EQ(a.settingErrorCode(), 0);
    a.add(datagram(7, 1, 410));
    EXPECT_EQ(a.settingErrorCode(), 1);
}

TEST(RslAssembler, aDatagramShorterThanItsHeaderOrItsLengthIsNeverRead) {
    RslScanAssembler a;
    auto d = datagram(7, 0, 490);
    for (std::size_t cut : {std::size_t{0}, std::size_t{19}, std::size_t{20}, d.size() - 1})
        EXPECT_EQ(a.add(std::span(d).first(cut)), RslScanAssembler::Outcome::Malformed) << cut;
    d[0] = 0xFF; // announces more than it holds
    EXPECT_EQ(a.add(d), RslScanAssembler::Outcome::Malformed);
}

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

TEST(RslSocket, reportsTheNearestObjectAndTellsASettingErrorDroppingWhatIsQueued) {
    RSL430Socket rsl(0);
    ASSERT_TRUE(rsl.bindLocalPort("127.0.0.1", 0));
    QSignalSpy scanning(&rsl, &RSL430Socket::Scanning);
    QSignalSpy settingError(&rsl, &RSL430Socket::SettingError);
    ASSERT_TRUE(rsl.buildBackground(1000000, 5000)); // floor only within the window

    QUdpSocket scanner;
    auto send = [&](const std::vector<std::uint8_t>& d) {
        scanner.writeDatagram(reinterpret_cast<const char*>(d.data()), static_cast<qint64>(d.size()),
                              QHostAddress::LocalHost, rsl.localPort());
    };
    // An object 3000 mm along the beams 200..203: beams 201 and 202 are smooth object points.
    auto part0 = datagram(9, 0, 490);
    for (int b = 200; b <= 203; ++b) {
        part0[static_cast<std::size_t>(20 + 2 * b)] = 3000 & 0xFF;
        part0[static_cast<std::size_t>(21 + 2 * b)] = 3000 >> 8;
    }
    send(part0);
    send(datagram(9, 1, 411));
    ASSERT_TRUE(scanning.wait(3000));
    EXPECT_EQ(scanning[0][0].toInt(), static_cast<int>(3000 * std::sin(201 * 0.1 * M_PI / 180)));

    send(datagram(10, 0, 489));
    send(datagram(10, 1, 411)); // queued behind the bad one
    ASSERT_TRUE(settingError.wait(3000));
    EXPECT_EQ(settingError[0][0].toInt(), 0);
    QTest::qWait(200);
    EXPECT_EQ(scanning.count(), 1) << "the datagram queued behind the setting error was dropped";
}

} // namespace
