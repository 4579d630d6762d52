// The SICK sensor's receiving path and object test, fed bytes as its socket would hand them.

#include "devices/scanner/BeamWatch.h"
#include "devices/sick/SickLMSSensor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>

namespace {

using namespace devices::sick;
using namespace devices::scanner;

std::string hex(unsigned v) {
    char b[16];
    std::snprintf(b, sizeof b, "%X", v);
    return b;
}

// A scan telegram whose DIST1 holds the given ranges (mm) at scale 1, with an RSSI1 channel.
std::string scanWith(const std::vector<unsigned>& dist) {
    std::string t = "\x02sSN LMDscandata 1 1 1 0 0 1 1 1 1 0 0 0 0 0 9C4 11D 0 2 DIST1 3F800000 00000000 DBBA0 683 " +
                    hex(static_cast<unsigned>(dist.size()));
    for (unsigned d : dist)
        t += " " + hex(d);
    t += " RSSI1 3F800000 00000000 DBBA0 683 1 64 0 0 0 0 0 0\x03";
    return t;
}

std::vector<unsigned> far(std::size_t n = 571) { return std::vector<unsigned>(n, 60000); }

struct SickSensor : ::testing::Test {
    SickLMSSensor sensor{nullptr, "T", "127.0.0.1", 1, false};
    QSignalSpy spy{&sensor, &SickLMSSensor::Scanning};
};

TEST_F(SickSensor, everyScanWithoutABackgroundReportsNothingIn) {
    sensor.receive(scanWith(far()));
    sensor.receive(scanWith(far(100))); // even one too short for the object test
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0][0].toInt(), 0);
    EXPECT_EQ(spy[1][0].toInt(), 0);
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
        spy.clear();
        sensor.receive(scanWith(dist));
        ASSERT_EQ(spy.count(), 1) << c.what;
        EXPECT_EQ(spy[0][0].toInt(), c.expected) << c.what;
    }
}

TEST_F(SickSensor, anObjectAtTheScannersFootIsFoundButNotReported) {
    ASSERT_TRUE(sensor.buildBackground(1000000, 5000));
    sensor.receive(scanWith(std::vector<unsigned>(571, 4000)));
    EXPECT_EQ(spy.count(), 0) << "beam 0 points straight down: its distance along the lane is 0";
    EXPECT_EQ(sensor.objectDistance(), 0);
}

TEST_F(SickSensor, aScanWithFewerRangesThanTheWindowIsRefusedNotReadPast) {
    ASSERT_TRUE(sensor.buildBackground(1000000, 5000));
    std::vector<unsigned> dist(509, 3000); // one short of beams 0..509
    sensor.receive(scanWith(dist));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(sensor.refusedScans(), 1);
    // Announcing 510 and holding 509 is refused by the parser just as well.
    std::string lying = scanWith(dist);
    lying.replace(lying.find(" 1FD "), 5, " 1FE ");
    sensor.receive(lying);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(sensor.refusedScans(), 2);
}

TEST_F(SickSensor, telegramsSplitAcrossFramesAndAcknowledgementsAmongThem) {
    const std::string stream = "\x02sAN SetAccessMode 1\x03" + scanWith(far()) + "\x02sEA LMDscandata 1\x03" +
                               scanWith(far());
    for (std::size_t at = 0; at < stream.size(); at += 97)
        sensor.receive(std::string_view(stream).substr(at, 97));
    EXPECT_EQ(spy.count(), 2);
}

TEST(SickRecording, scansAreAppendedAndAnUnopenableRecordOnlyStopsTheRecording) {
    QTemporaryDir dir;
    {
        SickLMSSensor sensor(nullptr, dir.filePath("Front"), "127.0.0.1", 1, true);
        sensor.startAcquisition();
        sensor.receive(scanWith({1, 2}));
        sensor.stopAcquisition();
    }
    QFile record(dir.filePath("Front_data.utc"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_EQ(record.readAll(), QByteArray("\x01\x00\x02\x00\x64\x00\x00\x43\x54\x55", 10));

    SickLMSSensor lost(nullptr, dir.filePath("no/such/dir/Front"), "127.0.0.1", 1, true);
    QSignalSpy spy(&lost, &SickLMSSensor::Scanning);
    lost.startAcquisition(); // logs, and the station goes on
    lost.receive(scanWith(far()));
    EXPECT_EQ(spy.count(), 1);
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
