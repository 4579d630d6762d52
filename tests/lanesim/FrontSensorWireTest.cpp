// The simulated SICK LMS and RSL 430 against the station's own parsers: what the simulator's
// encoders send, the station reads back value for value.

#include "devices/rsl/RslDatagram.h"
#include "devices/sick/CoLaTelegrams.h"
#include "devices/sick/ScanData.h"
#include "tools/lanesim/FrontSensors.h"
#include "tools/lanesim/RslWire.h"
#include "tools/lanesim/SickSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace lanesim {
namespace {

// Each seventh beam, from beam 0 on, has no echo. The others grow by 3 mm a beam and take odd as
// well as even values, so both the halving and a shift by one beam show up. Beam 571 reads 1000 +
// 3 * 571 = 2713.
std::vector<std::uint16_t> field() {
    std::vector<std::uint16_t> f(kSickFieldBeams);
    for (std::size_t k = 0; k < f.size(); ++k)
        f[k] = static_cast<std::uint16_t>(k % 7 == 0 ? 0 : 1000 + 3 * k); // 0: no echo
    return f;
}

// Nothing is carried from one call to the next: pending starts empty and is dropped at the end.
// Pass whole telegrams, not pieces of one.
std::vector<std::string> telegrams(const std::string& bytes) {
    std::string pending;
    return devices::sick::cola::cutTelegrams(pending, bytes).telegrams;
}

TEST(SimulatedSick, answersTheStationsStartSequenceAndStreamsItsOutputRange) {
    SickSession session;
    std::string sent;
    // The commands are joined and handed over in a single receive(), so the session has to
    // separate them itself and answer them in order.
    for (const std::string& c : devices::sick::cola::startSequence("9C1B03DE"))
        sent += devices::sick::cola::frame(c);
    const auto answers = telegrams(session.receive(sent));
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[0], "\x02sAN SetAccessMode 1\x03");
    EXPECT_EQ(answers[1], "\x02sWA LMPoutputRange\x03");
    EXPECT_EQ(answers[4], "\x02sEA LMDscandata 1\x03");
    // The answers are acknowledgements, which the station ignores.
    for (const std::string& a : answers)
        EXPECT_EQ(devices::sick::telegramKind(a), devices::sick::TelegramKind::Other) << a;
    EXPECT_TRUE(session.subscribed());
    // 90 to 185 degrees at 1/6 degree.
    EXPECT_EQ(session.firstBeam(), 570);
    // Both end beams count: (185 - 90) * 6 + 1 = 571.
    EXPECT_EQ(session.beamCount(), 571);

    const std::vector<std::uint16_t> ranges = field();
    const auto scan = telegrams(session.scan(ranges, 21500));
    ASSERT_EQ(scan.size(), 1u);
    const devices::sick::ScanDataResult r = devices::sick::parseScanData(scan[0]);
    ASSERT_TRUE(r.scan) << r.error;
    ASSERT_EQ(r.scan->encoders.size(), 1u);
    EXPECT_EQ(r.scan->encoders[0].position, 21500u);
    const devices::sick::SickChannel* dist = r.scan->channel("DIST1");
    const devices::sick::SickChannel* rssi = r.scan->channel("RSSI1");
    ASSERT_TRUE(dist && rssi);
    EXPECT_EQ(dist->multiplier, 2);
    // Angles are in 1/10000 degree, so 900000 is 90 degrees, and the step of 1/6 degree, 1666.67,
    // is rounded to 1667.
    EXPECT_EQ(dist->startAngle, 900000);
    EXPECT_EQ(dist->angularStep, 1667u);
    ASSERT_EQ(dist->values.size(), 571u);
    // The telegram holds just the output range, so its value j is field beam 570 + j. Beam 571
    // leaves as 2713 / 2 = 1356 and returns as 2712; beam 574 has no echo and stays 0.
    for (std::size_t j = 0; j < dist->values.size(); ++j) {
        // Sent halved at scale factor 2: an odd range comes back one millimetre short.
        EXPECT_EQ(dist->values[j], ranges[570 + j] / 2 * 2) << j;
        // Compares the two conditions, not the values: a beam has no signal strength exactly when
        // it has no range.
        EXPECT_EQ(rssi->values[j] == 0, ranges[570 + j] == 0) << j;
    }
}

TEST(SimulatedSick, refusesAWrongPasswordAndStaysSilentUntilSubscribed) {
    SickSession session;
    EXPECT_EQ(telegrams(session.receive(devices::sick::cola::frame("sMN SetAccessMode 03 00000000")))[0],
              "\x02sAN SetAccessMode 0\x03");
    // The login above was refused, so this command gets an error answer instead of an
    // acknowledgement.
    EXPECT_EQ(telegrams(session.receive(devices::sick::cola::frame(devices::sick::cola::kOutputRangeCommand)))[0],
              "\x02sFA 6\x03");
    EXPECT_TRUE(session.scan(field(), 0).empty());
    // Subscribing needs no login: the same session was refused above, yet scan() yields bytes from
    // here until the unsubscribe.
    session.receive(devices::sick::cola::frame(devices::sick::cola::kSubscribeCommand));
    EXPECT_FALSE(session.scan(field(), 0).empty());
    session.receive(devices::sick::cola::frame(devices::sick::cola::kUnsubscribeCommand));
    EXPECT_TRUE(session.scan(field(), 0).empty());
}

TEST(SimulatedSick, beamsPointStraightDownAtNinetyDegreesAndTowardsTheVehiclesBeyond) {
    // Beam k points at k / 6 - 5 degrees, so 570 gives 90 and 1110 gives 180.
    const std::vector<Ray> rays = sickFieldRays(3500);
    ASSERT_EQ(rays.size(), static_cast<std::size_t>(kSickFieldBeams));
    const Ray& down = rays[570];
    EXPECT_NEAR(down.du, 0, 1e-9);
    EXPECT_NEAR(down.dy, -1, 1e-9);
    const Ray& along = rays[570 + 540]; // 180 degrees: horizontal, towards the arriving vehicles
    EXPECT_NEAR(along.du, 1, 1e-9);
    EXPECT_NEAR(along.dy, 0, 1e-9);
}

TEST(SimulatedRsl, sendsEachScanAsTwoDatagramsTheStationPairs) {
    std::vector<std::uint16_t> ranges(kRslBeams);
    // The ranges 100, 101, 102 and so on all differ, so swapped halves or a shifted beam cannot
    // pass the comparison below.
    std::iota(ranges.begin(), ranges.end(), 100);
    const auto datagrams = rslwire::scanDatagrams(42, ranges);
    devices::rsl::RslScanAssembler station;
    // The span only views the datagram's characters, so datagrams must outlive the add() calls.
    auto bytes = [](const std::string& d) {
        return std::span(reinterpret_cast<const std::uint8_t*>(d.data()), d.size());
    };
    // A 20-byte header and two bytes a range; the halves carry 490 + 411 = 901 ranges.
    EXPECT_EQ(datagrams[0].size(), 20u + 2 * 490);
    EXPECT_EQ(datagrams[1].size(), 20u + 2 * 411);
    EXPECT_EQ(station.add(bytes(datagrams[0])), devices::rsl::RslScanAssembler::Outcome::Started);
    EXPECT_EQ(station.add(bytes(datagrams[1])), devices::rsl::RslScanAssembler::Outcome::Completed);
    EXPECT_EQ(station.lastScanNumber(), 42u);
    for (int k = 0; k < kRslBeams; ++k)
        EXPECT_EQ(station.values()[static_cast<std::size_t>(k)], ranges[static_cast<std::size_t>(k)]) << k;
    const std::vector<Ray> rays = rslRays(3500);
    // Beam 900 is horizontal and beam 0 points straight down, so the scan covers a quarter turn.
    EXPECT_NEAR(rays[900].du, 1, 1e-9);
    EXPECT_NEAR(rays[0].dy, -1, 1e-9);
}

} // namespace
} // namespace lanesim
