#include "engine/Geometry.h"

#include "ScanFixture.h"

#include <gtest/gtest.h>

#include <climits>

using namespace engine;

namespace {

TEST(BeamTables, holdTheWorkedValues) {
    struct Case {
        int beam;
        double sine, cosine;
    } cases[] = {{0, -0.08785, 0.99613}, {14, 0.0, 1.0}, {264, 1.0, 0.0}, {514, 0.0, -1.0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(beamSin(c.beam), c.sine, 5e-6) << c.beam;
        EXPECT_NEAR(beamCos(c.beam), c.cosine, 5e-6) << c.beam;
    }
}

TEST(BeamTables, indexOutsideTheScanIsComputedNotRead) {
    EXPECT_NEAR(beamSin(-1), std::sin(beamAngle(-1)), 1e-12);
    EXPECT_NEAR(beamCos(600), std::cos(beamAngle(600)), 1e-12);
}

TEST(SideTransforms, workedValuesWithDefaultCalibration) {
    const auto left = fixture::leftCalibration();
    const auto right = fixture::rightCalibration();
    const int straightDown = 264 - left.start; // window index of beam 264 (negative: before start)
    struct Case {
        bool isLeft;
        int k;
        double range;
        int x, y;
    } cases[] = {
        {true, 0, 0, 1708, 3200},              // d = 0: the scanner's own position
        {false, 0, 0, -1708, 3200},
        {true, straightDown, 3200, 1708, 0},   // straight down onto the ground
        {false, straightDown, 3200, -1708, 0},
    };
    for (const auto& c : cases) {
        const auto& cal = c.isLeft ? left : right;
        const LanePoint p = sideComputationPoint(c.isLeft, cal, c.k, c.range);
        EXPECT_EQ(p.x, c.x) << c.isLeft << " k=" << c.k;
        EXPECT_EQ(p.y, c.y) << c.isLeft << " k=" << c.k;
    }
}

TEST(SideTransforms, rotationOnlyInTheLiveTransform) {
    auto cal = fixture::leftCalibration();
    cal.setRotate(10);
    const LanePoint computed = sideComputationPoint(true, cal, 50, 3000);
    const LanePoint live = sideLivePoint(true, cal, 50, 3000);
    const LanePoint shifted = sideComputationPoint(true, cal, 60, 3000);
    EXPECT_EQ(live.x, shifted.x);
    EXPECT_EQ(live.y, shifted.y);
    EXPECT_NE(computed.x, live.x);

    // x = d cos(theta) - offset truncated toward zero, y = height - d sin(theta).
    const int beam = cal.start + 50;
    EXPECT_EQ(computed.x, static_cast<int>(3000 * beamCos(beam) + 1708));
    EXPECT_EQ(computed.y, static_cast<int>(3200 - 3000 * beamSin(beam)));

    const DisplayPoint shown = sideDisplayPoint(false, cal, 50, 3000);
    EXPECT_DOUBLE_EQ(shown.h, -3000 * beamCos(beam + 10) + 1708);
    EXPECT_DOUBLE_EQ(shown.v, 3000 * beamSin(beam + 10));
}

// A record's scans go through the window geometry worked out once; every beam of the scan,
// either side, must come out as the per-point conversion gives it, saturation included.
TEST(SideTransforms, windowGeometryGivesThePerPointConversion) {
    struct Case {
        int start, end, offset, height;
        bool fitsInt;
    } cases[] = {
        {0, kBeamsPerScan, -1708, 3200, true}, // every beam, straight down and both horizontals
        {265, 500, 1900, 5000, true},
        {0, kBeamsPerScan, INT_MAX - 65536, INT_MIN + 65537, true}, // just inside
        {100, 101, INT_MAX, INT_MIN, false},   // x and y beyond the int range either way
        {0, kBeamsPerScan, INT_MIN, INT_MAX, false},
        {0, kBeamsPerScan, 0, INT_MAX - 65535, false}, // the clamping kept at the edge
    };
    for (const auto& c : cases) {
        ScannerCalibration cal;
        cal.offset = c.offset;
        cal.height = c.height;
        cal.setEnd(c.end);
        cal.setStart(c.start);
        cal.setRotate(7); // the computation transform has no rotation
        for (bool isLeft : {true, false}) {
            const SideWindowGeometry geometry(isLeft, cal, cal.count);
            ASSERT_EQ(geometry.pointsFitInt(), c.fitsInt) << c.offset << " " << c.height;
            for (int k = 0; k < cal.count; ++k)
                for (std::uint16_t range : {0, 1, 2999, 3001, 10001, 65535}) {
                    const LanePoint want = sideComputationPoint(isLeft, cal, k, range);
                    const LanePoint got = geometry.point(k, range);
                    ASSERT_EQ(got.x, want.x) << isLeft << " beam " << cal.start + k << " range " << range;
                    ASSERT_EQ(got.y, want.y) << isLeft << " beam " << cal.start + k << " range " << range;
                    if (!c.fitsInt)
                        continue;
                    const LanePoint unclamped = geometry.pointInRange(k, range);
                    ASSERT_EQ(unclamped.x, want.x) << isLeft << " beam " << cal.start + k << " range " << range;
                    ASSERT_EQ(unclamped.y, want.y) << isLeft << " beam " << cal.start + k << " range " << range;
                }
        }
    }
}

TEST(FrontGeometry, watchAreaMeetsAtTheCorner) {
    FrontCalibration cal;
    cal.setEnd(500);
    cal.setStart(280);
    const auto area = frontWatchArea(cal, 5500, 1900);
    ASSERT_EQ(area.size(), 220u);
    const int split = static_cast<int>(std::atan(5500.0 / 1900.0) * 159.155) - 280 + 265;
    ASSERT_GT(split, 0);
    ASSERT_LT(split, 220);
    // Before the split: a horizontal line 1900 below the scanner; from it on: a vertical line
    // 5500 away along the lane.
    for (int k : {0, split - 1}) {
        const double depth = area[k] * beamSin(280 + k);
        EXPECT_NEAR(depth, 1900, 1.0) << k;
    }
    for (int k : {split, 219}) {
        EXPECT_NEAR(frontHorizontalDistance(cal, k, area[k]), 5500, 1.0) << k;
    }
}

TEST(FrontGeometry, degenerateDepthsDoNotOverflow) {
    FrontCalibration cal;
    cal.setEnd(520); // reaches the horizontal beam 514, where sin is 0
    cal.setStart(280);
    const auto area = frontWatchArea(cal, 0, 1900);
    ASSERT_EQ(area.size(), 240u);
    // FrontX = 0 puts the split at 265 - FrontStart < 0: every beam uses the vertical line.
    EXPECT_EQ(area[0], 0);
    const auto flat = frontWatchArea(cal, 5500, 0);
    EXPECT_EQ(flat.size(), 240u); // FrontY = 0 is undefined but must not crash
}

TEST(BeamWindow, countFollowsStartAndEnd) {
    ScannerCalibration cal;
    cal.setEnd(500);
    cal.setStart(265);
    EXPECT_EQ(cal.count, 235);
    cal.setEnd(265);
    EXPECT_EQ(cal.count, 0);
    cal.setRotate(3);
    EXPECT_EQ(cal.count, 0);
    EXPECT_EQ(cal.rotate, 3);
}

TEST(Truncation, saturatesAndMapsNanToZero) {
    EXPECT_EQ(truncToInt(1e300), INT_MAX);
    EXPECT_EQ(truncToInt(-1e300), INT_MIN);
    EXPECT_EQ(truncToInt(std::nan("")), 0);
    EXPECT_EQ(truncToInt(-2.9), -2);
}

} // namespace
