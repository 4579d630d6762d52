#include "devices/units/ROD4ScannerFront.h"
#include "devices/units/SideScanWork.h"
#include "engine/Geometry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

using namespace devices;

namespace {

TEST(RangesFromTelegram, polarAndCartesianTelegramsGiveTheWindowsRanges) {
    const std::vector<std::uint16_t> ranges{4000, 4100, 65535, 0, 3999};
    Leuze::ROD4::ROD4Scan scratch;
    std::vector<std::uint16_t> out;
    ASSERT_TRUE(rangesFromTelegram(Leuze::ROD4::formatPolarMeasurement(7, 1, ranges), 5, false, scratch, out));
    EXPECT_EQ(out, ranges);

    // Cartesian: the range is the point's distance from the scanner.
    const std::vector<Leuze::ROD4::ROD4Point> xy{{3000, 4000}, {-600, 800}, {0, 0}};
    ASSERT_TRUE(rangesFromTelegram(Leuze::ROD4::formatCartesianMeasurement(8, 1, xy), 3, true, scratch, out));
    EXPECT_EQ(out, (std::vector<std::uint16_t>{5000, 1000, 0}));
}

TEST(RangesFromTelegram, shortTelegramsAreDroppedUntouched) {
    std::vector<std::uint16_t> out{1, 2, 3};
    Leuze::ROD4::ROD4Scan scratch;
    const std::vector<std::uint16_t> four{4000, 4000, 4000, 4000};
    for (const std::string& telegram : {std::string("M+"), std::string(""),
                                        Leuze::ROD4::formatPolarMeasurement(1, 1, four)}) {
        EXPECT_FALSE(rangesFromTelegram(telegram, 5, false, scratch, out)) << telegram;
        EXPECT_EQ(out, (std::vector<std::uint16_t>{1, 2, 3}));
    }
}

TEST(BuildLiveProfile, usesTheRotatedBeamsOfTheObjectPoints) {
    engine::ScannerCalibration cal;
    cal.height = 3200;
    cal.offset = -1708;
    cal.setEnd(303);
    cal.setStart(300);
    cal.setRotate(2);
    std::vector<engine::ScanPoint> points(3);
    points[0] = {3000, true, 0, 0, 0};
    points[1] = {3000, false, 0, 0, 0};
    points[2] = {2900, true, 0, 0, 0};
    engine::SideProfile profile;
    profile.points.push_back({1, 1}); // replaced, not appended to
    buildLiveProfile(points, true, cal, 15000, 3.5, profile);
    ASSERT_EQ(profile.points.size(), 2u);
    const auto expected = engine::sideLivePoint(true, cal, 2, 2900);
    EXPECT_EQ(profile.points[1].x, expected.x);
    EXPECT_EQ(profile.points[1].y, expected.y);
    EXPECT_EQ(profile.distance, 15000);
    EXPECT_DOUBLE_EQ(profile.timeStamp, 3.5);
    EXPECT_EQ(profile.maxHeight, std::max(expected.y, engine::sideLivePoint(true, cal, 0, 3000).y));
}

class FrontUnitTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    void SetUp() override { QDir::setCurrent(dir.path()); } // the unit logs into its working directory
    void TearDown() override { QDir::setCurrent(previous); }
    std::string log() const {
        std::ifstream in(dir.filePath("FrontDebuginfo.txt").toStdString());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(FrontUnitTest, nearDetectionsKeepThePreviousDistance) {
    ROD4ScannerFront front("missing.ini");
    front.setWindow(480, 490, 0);
    ASSERT_TRUE(front.computeWatchArea(26000, 3300));
    // A run of beams well inside the watch area: the vehicle at about this range.
    auto scanAt = [&](int range) {
        std::vector<std::uint16_t> r(10, 65535);
        for (int i = 2; i <= 7; ++i)
            r[i] = static_cast<std::uint16_t>(range);
        return r;
    };
    // Beams 3..6 pass (the run's ends fail their neighbour test); the lowest of them is nearest.
    const int nearest = engine::frontHorizontalDistance(front.calibration(), 3, 5000);
    struct Step {
        int range;
        bool found;
        int distance;
    } steps[] = {
        {150, true, 0},           // first detection below 180 mm: the previous distance, 0
        {5000, true, nearest},    // a real detection
        {170, true, nearest},     // a false near one keeps it
        {65535, false, nearest},  // no vehicle: unchanged
    };
    for (const auto& s : steps) {
        EXPECT_EQ(front.measureScan(scanAt(s.range)), s.found) << s.range;
        EXPECT_EQ(front.distance(), s.distance) << s.range;
    }
    EXPECT_NE(log().find("系统背景成功创建"), std::string::npos);
}

TEST_F(FrontUnitTest, noWatchAreaNoDistanceAndALogLine) {
    ROD4ScannerFront front("missing.ini");
    EXPECT_FALSE(front.measureScan(std::vector<std::uint16_t>(245, 1000)));
    EXPECT_EQ(front.distance(), 0);
    EXPECT_NE(log().find("系统背景未成功创建"), std::string::npos);
}

TEST_F(FrontUnitTest, modelsWithoutALinkDoNotConnect) {
    for (int model : {1, 2, 3, 7}) {
        std::ofstream(dir.filePath("lidar.ini").toStdString()) << "[LidarType]\nFront=" << model << "\n";
        ROD4ScannerFront front(dir.filePath("lidar.ini").toStdString());
        EXPECT_EQ(front.lidarType(), model);
        EXPECT_FALSE(front.connect()) << model;
    }
}

} // namespace
