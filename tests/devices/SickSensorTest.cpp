// The SICK sensor's receiving path and object test, fed bytes as its link would hand them.

#include "FakeConnection.h"

#include "devices/scanner/BeamWatch.h"
#include "devices/sick/CoLaProtocol.h"
#include "devices/sick/SickLMSSensor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

using namespace devices::sick;
using namespace devices::scanner;
using devices::scanner::SensorReport;

std::string hex(unsigned v) {
    char b[16];
    std::snprintf(b, sizeof b, "%X", v);
    return b;
}

// A scan telegram whose DIST1 holds the given ranges (mm) at scale 1, with an RSSI1 channel; the
// scanner's scan counter and scanning frequency (1/100 Hz) as given.
std::string scanWith(const std::vector<unsigned>& dist, unsigned scanCounter = 1, unsigned frequency = 2500) {
    std::string t = "\x02sSN LMDscandata 1 1 1 0 0 1 " + hex(scanCounter) + " 1 1 0 0 0 0 0 " + hex(frequency) +
                    " 11D 0 2 DIST1 3F800000 00000000 DBBA0 683 " + hex(static_cast<unsigned>(dist.size()));
    for (unsigned d : dist)
        t += " " + hex(d);
    t += " RSSI1 3F800000 00000000 DBBA0 683 1 64 0 0 0 0 0 0\x03";
    return t;
}

std::vector<unsigned> far(std::size_t n = 571) { return std::vector<unsigned>(n, 60000); }

// Bytes as the connection receives them, `chunk` at a time, cut by the sensor's protocol and
// taken by the sensor: the lane positions the front unit is told, scan by scan (a scan that
// found the vehicle at the scanner's foot tells none).
std::vector<int> positionsTold(SickLMSSensor& sensor, std::string_view bytes,
                               std::size_t chunk = std::string_view::npos) {
    fixture::FakeConnection connection;
    connection.open();
    for (std::size_t at = 0; at < bytes.size(); at += chunk)
        connection.queueRead(std::string(bytes.substr(at, chunk)));
    const auto protocol = sensor.makeProtocol();
    protocol->attach(&connection);
    std::vector<int> told;
    std::string telegram;
    while (protocol->next(telegram) || connection.pendingChunks() > 0)
        if (!telegram.empty()) {
            const SensorReport r = sensor.take(telegram);
            if (r.kind == SensorReport::Kind::Scan && r.position)
                told.push_back(*r.position);
            telegram.clear();
        }
    return told;
}

struct SickSensor : ::testing::Test {
    SickLMSSensor sensor{"T", false};
    std::vector<int> told; // every position told, in order
    void receive(std::string_view bytes, std::size_t chunk = std::string_view::npos) {
        for (int p : positionsTold(sensor, bytes, chunk))
            told.push_back(p);
    }
};

TEST_F(SickSensor, everyScanWithoutABackgroundReportsNothingIn) {
    receive(scanWith(far()));
    receive(scanWith(far(100))); // even one too short for the object test
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], 0);
    EXPECT_EQ(told[1], 0);
}

TEST_F(SickSensor, objectPointsCountOnlyWhenSmoothAndTheNearestIsReported) {
    // The floor 5000 mm down far beyond the window's last beam: every beam sees floor only.
    ASSERT_TRUE(sensor.buildBackground(1000000, 5000));
    struct Case {
        const char* what;
        std::vector<int> objectBeams; // at 3000 mm, the rest far beyond the background
        int expected;                 // Scanning argument
    };
    const std::vector<Case> cases{
        {"one object beam, neighbours 0.63 % away or more: not smooth", {100}, 0},
        {"three in a row: only the middle one is smooth, one point is not enough", {100, 101, 102}, 0},
        // Beams 101 and 102 are smooth; the nearer along the lane is beam 101 at 16.83 degrees.
        {"four in a row: two smooth points", {100, 101, 102, 103},
         static_cast<int>(3000 * std::sin(101.0 / 6 * M_PI / 180))},
    };
    for (const Case& c : cases) {
        std::vector<unsigned> dist = far();
        for (int b : c.objectBeams)
            dist[static_cast<std::size_t>(b)] = 3000;
        told.clear();
        receive(scanWith(dist));
        ASSERT_EQ(told.size(), 1u) << c.what;
        EXPECT_EQ(told[0], c.expected) << c.what;
    }
}

// The scan counter and the scanning frequency let the front unit place each scan at the moment
// the scanner took it.
TEST_F(SickSensor, aScanTellsItsNumberAndTheScannersPace) {
    struct Case {
        unsigned counter;
        unsigned frequency; // 1/100 Hz
        double period;      // s
    };
    for (const Case& c : {Case{41, 2500, 0.04}, Case{0xFFFF, 5000, 0.02}, Case{7, 0, 0.04}}) {
        const std::string t = scanWith(far(), c.counter, c.frequency);
        const SensorReport r = sensor.take(t);
        ASSERT_EQ(r.kind, SensorReport::Kind::Scan) << c.counter;
        EXPECT_EQ(r.scanNumber, std::optional<std::int64_t>(c.counter));
        EXPECT_DOUBLE_EQ(r.scanPeriod, c.period) << "frequency " << c.frequency << " (0: the model's pace)";
    }
}

TEST_F(SickSensor, anObjectAtTheScannersFootIsFoundButNotReported) {
    ASSERT_TRUE(sensor.buildBackground(1000000, 5000));
    receive(scanWith(std::vector<unsigned>(571, 4000)));
    EXPECT_EQ(told.size(), 0u) << "beam 0 points straight down: its distance along the lane is 0";
    EXPECT_EQ(sensor.objectDistance(), 0);
}

TEST_F(SickSensor, aScanWithFewerRangesThanTheWindowIsRefusedNotReadPast) {
    ASSERT_TRUE(sensor.buildBackground(1000000, 5000));
    std::vector<unsigned> dist(509, 3000); // one short of beams 0..509
    receive(scanWith(dist));
    EXPECT_EQ(told.size(), 0u);
    EXPECT_EQ(sensor.refusedScans(), 1);
    // Announcing 510 and holding 509 is refused by the parser just as well.
    std::string lying = scanWith(dist);
    lying.replace(lying.find(" 1FD "), 5, " 1FE ");
    receive(lying);
    EXPECT_EQ(told.size(), 0u);
    EXPECT_EQ(sensor.refusedScans(), 2);
}

TEST_F(SickSensor, telegramsSplitAcrossFramesAndAcknowledgementsAmongThem) {
    const std::string stream = "\x02sAN SetAccessMode 1\x03" + scanWith(far()) + "\x02sEA LMDscandata 1\x03" +
                               scanWith(far());
    receive(stream, 97);
    EXPECT_EQ(told.size(), 2u);
}

TEST(SickRecording, scansAreAppendedAndAnUnopenableRecordOnlyStopsTheRecording) {
    QTemporaryDir dir;
    {
        SickLMSSensor sensor(dir.filePath("Front"), true);
        sensor.started();
        positionsTold(sensor, scanWith({1, 2}));
        sensor.stopped();
    }
    QFile record(dir.filePath("Front_data.utc"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_EQ(record.readAll(), QByteArray("\x01\x00\x02\x00\x64\x00\x00\x43\x54\x55", 10));

    SickLMSSensor lost(dir.filePath("no/such/dir/Front"), true);
    lost.started(); // logs, and the station goes on
    EXPECT_EQ(positionsTold(lost, scanWith(far())).size(), 1u);
    EXPECT_FALSE(QFile::exists(dir.filePath("no/such/dir/Front_data.utc")));
}

TEST(BeamWatch, backgroundIsTheFloorUpToTheCornerAndTheWallBeyond) {
    const AngleTables& t = sickAngleTables();
    const std::vector<int> b = buildBackground(t, {0, 510, 0}, 510, 26000, 3300);
    ASSERT_EQ(b.size(), 510u);
    EXPECT_EQ(b[0], 3300);
    const int corner = static_cast<int>(std::atan(26000.0 / 3300) * t.stepsPerRadian());
    EXPECT_EQ(b[static_cast<std::size_t>(corner - 1)], static_cast<int>(3300 / *t.cosine(corner - 1)));
    EXPECT_EQ(b[static_cast<std::size_t>(corner)], static_cast<int>(26000 / *t.sine(corner)));
    EXPECT_TRUE(buildBackground(t, {0, 510, 0}, 510, 26000, 0).empty());
    EXPECT_TRUE(buildBackground(t, {0, 700, 0}, 700, 1000000, 10).empty()) << "beyond the cosine table";
}

} // namespace
