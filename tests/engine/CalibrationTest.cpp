#include "engine/Calibration.h"
#include "engine/LiveScans.h"

#include "settings/IniSettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

void expectSameLane(const LaneCalibration& a, const LaneCalibration& b) {
    for (const auto& [x, y, what] : {std::tuple{&a.left, &b.left, "left"}, {&a.right, &b.right, "right"}}) {
        SCOPED_TRACE(what);
        EXPECT_EQ(x->height, y->height);
        EXPECT_EQ(x->offset, y->offset);
        EXPECT_EQ(x->start, y->start);
        EXPECT_EQ(x->end, y->end);
        EXPECT_EQ(x->count, y->count);
        EXPECT_EQ(x->rotate, y->rotate);
    }
    EXPECT_EQ(a.front.height, b.front.height);
    EXPECT_EQ(a.front.start, b.front.start);
    EXPECT_EQ(a.front.end, b.front.end);
    EXPECT_EQ(a.front.count, b.front.count);
    EXPECT_EQ(a.front.rotate, b.front.rotate);
    EXPECT_EQ(a.front.depthX, b.front.depthX);
    EXPECT_EQ(a.front.depthY, b.front.depthY);
    EXPECT_EQ(a.front.front2Start, b.front.front2Start);
    EXPECT_EQ(a.front.filterNum, b.front.filterNum);
}

// The page changes one key at a time; each must land where loading the ini file puts it, or a
// value typed on the page would act on another value than after a restart.
TEST(CalibrationKeys, settingEachPageKeyMatchesLoadingItFromTheIniFile) {
    using settings::SettingId;
    const std::vector<std::pair<SettingId, int>> keys = {
        {SettingId::HeightLeft, 3100},  {SettingId::OffsetLeft, -1650}, {SettingId::LeftStart, 270},
        {SettingId::LeftEnd, 490},      {SettingId::LeftRotate, -3},    {SettingId::HeightRight, 3150},
        {SettingId::OffsetRight, 1720}, {SettingId::RightStart, 268},   {SettingId::RightEnd, 495},
        {SettingId::RightRotate, 2},    {SettingId::HeightFront, 4500}, {SettingId::FrontStart, 318},
        {SettingId::FrontEnd, 496},     {SettingId::FrontRotate, 1},    {SettingId::FrontX, 6100},
        {SettingId::FrontY, 1750},      {SettingId::Front2Start, 5400}, {SettingId::FrontFilterNum, 4}};
    QTemporaryDir dir;
    const std::string path = dir.filePath("lane.ini").toStdString();
    {
        std::ofstream ini(path);
        ini << "[Calibration]\n";
        for (const auto& [key, value] : keys)
            ini << settings::name(key).toStdString() << "=" << value << "\n";
    }
    const LaneCalibration loaded = LaneCalibration::load(settings::IniSettings(path));

    LaneCalibration set = LaneCalibration::defaults();
    for (const auto& [key, value] : keys)
        EXPECT_TRUE(set.set(key, value)) << settings::name(key).toStdString();
    expectSameLane(set, loaded);
}

// The two outline options: each 0, 1 or 2; missing or anything else is the default (2: the
// band of points for the width and height, the crossings bracketed by both sides for the length).
TEST(CalibrationKeys, outlineOptionsAndTheirDefaults) {
    struct Case {
        const char* lines;
        int lengthEdgeFit;
        int robustOutline;
    } cases[] = {
        {"", 2, 2},
        {"LengthEdgeFit=0\n", 0, 2},
        {"LengthEdgeFit=1\nRobustOutline=1\n", 1, 1},
        {"RobustOutline=0\nLengthEdgeFit=2\n", 2, 0},
        {"RobustOutline=3\nLengthEdgeFit=-1\n", 2, 2},
        {"RobustOutline=band\n", 2, 0}, // not a number reads as 0, as every key of the file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        QTemporaryDir dir;
        const std::string path = dir.filePath("lane.ini").toStdString();
        std::ofstream(path) << "[Calibration]\n" << c.lines;
        const LaneCalibration lane = LaneCalibration::load(settings::IniSettings(path));
        EXPECT_EQ(lane.lengthEdgeFit, c.lengthEdgeFit);
        EXPECT_EQ(lane.robustOutline, c.robustOutline);
    }
}

TEST(CalibrationKeys, keysOutsideThePageAreRefusedAndChangeNothing) {
    using settings::SettingId;
    for (const SettingId key : {SettingId::MeasureStart, SettingId::RobustOutline, SettingId::LengthEdgeFit,
                                SettingId::MeasureType, SettingId::ScannerPort, SettingId::OffsetWheelPin}) {
        SCOPED_TRACE(settings::key(key).toStdString());
        LaneCalibration lane = LaneCalibration::defaults();
        EXPECT_FALSE(lane.set(key, 1234));
        expectSameLane(lane, LaneCalibration::defaults());
    }
}

// The calibration view draws what the units publish: a floor straight below a side scanner at
// its mounting height lies on the ground line, at the scanner's lateral position.
TEST(LiveScanPoints, sideFloorLiesOnTheGroundAndNoEchoIsLeftOut) {
    ScannerCalibration left;
    left.height = 3200;
    left.offset = -1708;
    left.setEnd(266);
    left.setStart(264); // beams 264 (straight down) and 265
    const std::vector<std::uint16_t> ranges = {3200, 10001};
    const std::vector<LanePoint> points = sideScanPoints(true, left, ranges);
    ASSERT_EQ(points.size(), 1u) << "the beam without an echo is not drawn";
    EXPECT_EQ(points[0].x, 1708);
    EXPECT_EQ(points[0].y, 0);

    // A background beam never averaged holds 0 and is not drawn either.
    EXPECT_TRUE(sideScanPoints(true, left, std::vector<int>{0, 0}).empty());
}

TEST(LiveScanPoints, frontBeamsRunAlongTheLaneTowardsTheVehicle) {
    FrontCalibration front;
    front.height = 4600;
    front.setEnd(515);
    front.setStart(264); // beam 264 straight down; beam 514 horizontal, away along the lane
    std::vector<std::uint16_t> ranges(251, 0);
    ranges.front() = 4600;
    ranges.back() = 7000;
    const std::vector<LanePoint> points = frontScanPoints(front, ranges);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].x, 0);
    EXPECT_EQ(points[0].y, 0);
    EXPECT_EQ(points[1].x, 7000);
    EXPECT_EQ(points[1].y, 4600);
}

TEST(LiveScanBoard, keepsEachScannersLatestPictureUntilCleared) {
    LiveScans board;
    EXPECT_FALSE(board.watching());
    board.publish(LaneScanner::Left, {{1, 2}}, {{3, 4}});
    board.publish(LaneScanner::Left, {{5, 6}}, {});
    board.publish(LaneScanner::Front, {{7, 8}}, {});
    const ScannerPicture left = board.latest(LaneScanner::Left);
    ASSERT_EQ(left.scan.size(), 1u);
    EXPECT_EQ(left.scan[0].x, 5);
    EXPECT_TRUE(left.background.empty());
    EXPECT_EQ(left.scans, 2u);
    EXPECT_EQ(board.latest(LaneScanner::Right).scans, 0u);
    board.clear();
    EXPECT_TRUE(board.latest(LaneScanner::Front).scan.empty());
}

} // namespace
