/*
 * Checks the work done on single scans without a scanner: telegram text is turned into the ranges
 * of a window, and the front unit turns such ranges into a distance. The front unit needs its
 * window and then its watch area before it can measure; each measured scan carries a time, from
 * which positions in between are worked out. The last test checks which front unit the factory
 * builds for each model number in the ini file.
 */
#include "devices/LaneUnits.h"
#include "devices/SensorFrontUnit.h"
#include "devices/rod4/ROD4ScannerFront.h"
#include "devices/rod4/ScanRanges.h"
#include "engine/Geometry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

using namespace devices;

namespace {

TEST(RangesFromTelegram, polarAndCartesianTelegramsGiveTheWindowsRanges) {
    // 65535 and 0 have to come through unchanged; the conversion does not filter extreme ranges.
    const std::vector<std::uint16_t> ranges{4000, 4100, 65535, 0, 3999};
    devices::rod4::ROD4Scan scratch;
    std::vector<std::uint16_t> out;
    ASSERT_TRUE(rangesFromTelegram(devices::rod4::formatPolarMeasurement(7, 1, ranges), 5, false, scratch, out));
    EXPECT_EQ(out, ranges);

    // Cartesian: the range is the point's distance from the scanner.
    const std::vector<devices::rod4::ROD4Point> xy{{3000, 4000}, {-600, 800}, {0, 0}};
    // sqrt(3000² + 4000²) = 5000 and sqrt(600² + 800²) = 1000, so the sign of x drops out.
    // `scratch` and `out` still hold the five polar beams here, and none of them may remain among
    // the three results.
    ASSERT_TRUE(rangesFromTelegram(devices::rod4::formatCartesianMeasurement(8, 1, xy), 3, true, scratch, out));
    EXPECT_EQ(out, (std::vector<std::uint16_t>{5000, 1000, 0}));
}

TEST(RangesFromTelegram, shortTelegramsAreDroppedUntouched) {
    // Filled beforehand so that a write on the failing path would show. The last telegram is well
    // formed but has four ranges for a window of five.
    std::vector<std::uint16_t> out{1, 2, 3};
    devices::rod4::ROD4Scan scratch;
    const std::vector<std::uint16_t> four{4000, 4000, 4000, 4000};
    for (const std::string& telegram : {std::string("M+"), std::string(""),
                                        devices::rod4::formatPolarMeasurement(1, 1, four)}) {
        EXPECT_FALSE(rangesFromTelegram(telegram, 5, false, scratch, out)) << telegram;
        EXPECT_EQ(out, (std::vector<std::uint16_t>{1, 2, 3}));
    }
}

class FrontUnitTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    void SetUp() override { QDir::setCurrent(dir.path()); } // the unit logs into its working directory
    void TearDown() override { QDir::setCurrent(previous); }
    // Gives an empty string when no log has been written yet.
    std::string log() const {
        std::ifstream in(dir.filePath("FrontDebuginfo.txt").toStdString());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(FrontUnitTest, measuringScanSetsTheDistanceTheSideUnitsRead) {
    ROD4ScannerFront front;
    front.setWindow(480, 490, 0);
    ASSERT_TRUE(front.computeWatchArea(26000, 3300));
    std::vector<std::uint16_t> ranges(10, 65535);
    // Indices count from the window's start, so 2 to 7 are six adjacent beams at 5000 among beams
    // at 65535. The expected distance is taken at index 3, the second of them.
    for (int i = 2; i <= 7; ++i)
        ranges[i] = 5000;
    EXPECT_TRUE(front.measureScan(ranges, 1.0));
    const int first = engine::frontHorizontalDistance(front.calibration(), 3, 5000);
    EXPECT_EQ(front.distance(), first);
    EXPECT_NE(log().find("系统背景成功创建"), std::string::npos);

    // A side scan between two front scans takes the position of its own moment.
    for (int i = 2; i <= 7; ++i)
        ranges[i] = 4000;
    EXPECT_TRUE(front.measureScan(ranges, 1.04));
    const int second = engine::frontHorizontalDistance(front.calibration(), 3, 4000);
    EXPECT_EQ(front.distance(), second);
    // 1.02 lies halfway between the scans at 1.0 and 1.04, hence the mean of both distances, with
    // 1 allowed for rounding.
    EXPECT_NEAR(front.distanceAt(1.02), (first + second) / 2, 1);
    EXPECT_EQ(front.distanceAt(1.0), first);
}

TEST_F(FrontUnitTest, noWatchAreaNoDistanceAndALogLine) {
    // computeWatchArea() is not called, so the scan is refused and the distance stays 0.
    ROD4ScannerFront front;
    EXPECT_FALSE(front.measureScan(std::vector<std::uint16_t>(245, 1000), 1.0));
    EXPECT_EQ(front.distance(), 0);
    EXPECT_NE(log().find("系统背景未成功创建"), std::string::npos);
}

TEST_F(FrontUnitTest, factoryBuildsTheConfiguredFrontModel) {
    enum class Kind { Rod4, Sensor, None };
    struct Case {
        int model;
        Kind kind;
    } cases[] = {{0, Kind::Rod4}, {1, Kind::None}, {2, Kind::Sensor}, {3, Kind::Sensor}, {7, Kind::None}};
    for (const auto& c : cases) {
        // FrontPort 0: an RSL 430 binds any free port.
        std::ofstream(dir.filePath("lidar.ini").toStdString())
            << "[LidarType]\nFront=" << c.model << "\n[TCP]\nFrontPort=0\n";
        const auto config = engine::StationConfig::load(dir.filePath("lidar.ini").toStdString());
        const engine::EngineUnits units = makeLaneUnits(config);
        // A failed cast gives null, so a model of kind None passes only if its front unit is
        // neither of the two types. It still has to be an object, as connect() is called on it
        // below.
        EXPECT_EQ(dynamic_cast<ROD4ScannerFront*>(units.front.get()) != nullptr, c.kind == Kind::Rod4) << c.model;
        EXPECT_EQ(dynamic_cast<SensorFrontUnit*>(units.front.get()) != nullptr, c.kind == Kind::Sensor) << c.model;
        ASSERT_TRUE(units.left && units.right && units.pinSensor);
        // The SICK and RSL units come up without their scanner (it is reached once acquisition
        // starts, or sends on its own); models without a link do not connect, and the engine
        // then falls back to the pin-position sensor.
        if (c.kind != Kind::Rod4) {
            EXPECT_EQ(units.front->connect(config), c.kind == Kind::Sensor) << c.model;
        }
    }
}

} // namespace
