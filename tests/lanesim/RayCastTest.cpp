#include "tools/lanesim/RayCast.h"
#include "tests/lanesim/LaneFixture.h"
#include "tools/lanesim/LaneScanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace lanesim {
namespace {

// ---- single rays against one rectangle ---------------------------------------------------------

struct RayCase {
    const char* name;
    Ray ray;
    double expected; // mm along the ray
};

void PrintTo(const RayCase& c, std::ostream* os) {
    *os << c.name;
}

class CastRayTest : public ::testing::TestWithParam<RayCase> {};

// Rectangle u 1000..2000, y 0..1500 standing on the ground.
const std::vector<PlaneRect> kOneRect{{1000, 2000, 0, 1500}};
const double kDiagonal = std::sqrt(0.5);

TEST_P(CastRayTest, distanceToFirstSurface_matchesHandGeometry) {
    const double distance = castRay(GetParam().ray, kOneRect);
    if (GetParam().expected == kNoHit)
        EXPECT_EQ(distance, kNoHit);
    else
        EXPECT_NEAR(distance, GetParam().expected, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    OneRectangle, CastRayTest,
    ::testing::Values(RayCase{"downBesideRect_hitsGround", {0, 5000, 0, -1}, 5000},
                      RayCase{"downOntoRect_hitsTop", {1500, 5000, 0, -1}, 3500},
                      RayCase{"horizontal_hitsFace", {0, 1000, 1, 0}, 1000},
                      RayCase{"horizontalFromBehind_hitsRearFace", {2600, 700, -1, 0}, 600},
                      // Crosses u = 1000 at y = 2000, above the rectangle, and comes down on its
                      // top at u = 1500: 1500 * sqrt(2) along the ray.
                      RayCase{"diagonal_overFaceOntoTop",
                              {0, 3000, kDiagonal, -kDiagonal},
                              1500 * std::sqrt(2.0)},
                      RayCase{"upward_missesEverything", {0, 1000, kDiagonal, kDiagonal}, kNoHit},
                      RayCase{"startInside_hitsAtZero", {1200, 100, 1, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- whole beams of the lane's scanners against one box --------------------------------------

// A box 2000 wide and 2000 high, 5000 long, with its front face 2000 mm past the side planes.
const std::vector<Box> kBlock{{{-1000, 1000}, {0, 2000}, {0, 5000}, BoxRole::Body}};

struct BeamCase {
    int beam;        // absolute ROD4 beam number
    double expected; // mm; kNoHit for no echo
    const char* surface;
};

// Left scanner at x = 1900, 5 m up; beam b points at theta = (b - 14) * 0.36 degree, direction
// (cos theta, -sin theta). The right scanner sees the symmetric block the same way.
const BeamCase kSideBeams[] = {
    // theta 90.36: lands on the ground beside the block, 5000 / sin(theta).
    {265, 5000.0987, "ground"},
    // theta 102.96: reaches x = 1000 after 900 / |cos| = 4013.0 at y = 1089, the side face.
    {300, 4013.0064, "side face"},
    // theta 108: passes x = 1000 at y = 2230, comes down on the top after 3000 / sin.
    {314, 3154.3867, "top"},
    {364, 3708.2039, "top"},
    // theta 174.6: over the block to the far wall at x = -3000, 4900 / |cos|, y = 4537.
    {499, 4921.8433, "far wall"},
};

TEST(SideBeamTest, rangesOfBothSideScanners_matchHandGeometry) {
    const LaneConfig lane = testing::handLane();
    LaneScanner scanner(lane, SensorNoise{}, 1);
    ExactScan exact;
    scanner.trace(VehiclePlacement{kBlock, lane.calibration.front.front2Start - 2000.0, 0}, exact);
    for (const auto& c : kSideBeams) {
        const auto k = static_cast<std::size_t>(c.beam - lane.calibration.left.start);
        EXPECT_NEAR(exact.left.at(k), c.expected, 1e-3)
            << "left beam " << c.beam << ", " << c.surface;
        EXPECT_NEAR(exact.right.at(k), c.expected, 1e-3)
            << "right beam " << c.beam << ", " << c.surface;
    }
}

TEST(SideBeamTest, blockBeyondSidePlane_leavesEmptyLane) {
    const LaneConfig lane = testing::handLane();
    LaneScanner scanner(lane, SensorNoise{}, 1);
    ExactScan empty;
    ExactScan passed;
    scanner.trace(std::nullopt, empty);
    // The block's rear face (z = 5000) ends exactly at the side plane: the plane no longer cuts it.
    scanner.trace(VehiclePlacement{kBlock, lane.calibration.front.front2Start - 5000.0, 0}, passed);
    EXPECT_EQ(passed.left, empty.left);
    EXPECT_EQ(passed.right, empty.right);
}

TEST(SideBeamTest, lateralOffset_movesBlockTowardsLeftScanner) {
    const LaneConfig lane = testing::handLane();
    LaneScanner scanner(lane, SensorNoise{}, 1);
    ExactScan exact;
    scanner.trace(VehiclePlacement{kBlock, lane.calibration.front.front2Start - 2000.0, 300},
                  exact);
    const auto k = static_cast<std::size_t>(300 - lane.calibration.left.start);
    // The side face now stands at x = 1300; beam 300 passes it at y = 2393, above the block, and
    // comes down on the top after 3000 / sin(theta) at x = 1209.6, inside x -700..1300.
    EXPECT_NEAR(exact.left.at(k), 3078.4169, 1e-3);
    // The right scanner's side of the block moved 300 mm away to x = -700: its beam 300, which
    // met that face at y = 1089 before, now reaches the ground beside it at x = -749.
    EXPECT_NEAR(exact.right.at(k), 5130.6948, 1e-3);
}

// Front scanner 3.5 m up at lane position 0; the block's front face at lane position 10000.
// Beam b: direction (-cos theta, -sin theta) in (lane position, height).
const BeamCase kFrontBeams[] = {
    // theta 171.36: reaches the face after 10000 / |cos| at y = 1980.5.
    {490, 10114.7852, "front face"},
    // theta 174.96: passes over the face (y = 2618) and the whole top, to the ground 3500 / sin.
    {500, 39840.0948, "ground behind the block"},
    // theta 179.64: the ground lies 557 m away, beyond the scanner's reach.
    {513, kNoHit, "nothing in reach"},
};

TEST(FrontBeamTest, rangesOfFrontScanner_matchHandGeometry) {
    const LaneConfig lane = testing::handLane();
    LaneScanner scanner(lane, SensorNoise{}, 1);
    ExactScan exact;
    scanner.trace(VehiclePlacement{kBlock, 10000, 0}, exact);
    for (const auto& c : kFrontBeams) {
        const auto k = static_cast<std::size_t>(c.beam - lane.calibration.front.start);
        if (c.expected == kNoHit)
            EXPECT_EQ(exact.front.at(k), kNoHit) << "beam " << c.beam << ", " << c.surface;
        else
            EXPECT_NEAR(exact.front.at(k), c.expected, 1e-3)
                << "beam " << c.beam << ", " << c.surface;
    }
}

TEST(FrontBeamTest, lateralOffsetPastCentreLine_takesBlockOutOfFrontPlane) {
    const LaneConfig lane = testing::handLane();
    LaneScanner scanner(lane, SensorNoise{}, 1);
    ExactScan centred;
    ExactScan shifted;
    scanner.trace(VehiclePlacement{kBlock, 10000, 0}, centred);
    scanner.trace(VehiclePlacement{kBlock, 10000, 1200}, shifted);
    const auto k = static_cast<std::size_t>(490 - lane.calibration.front.start);
    EXPECT_NEAR(centred.front.at(k), 10114.7852, 1e-3);
    // Shifted 1200 to +x the block spans x 200..2200 and no longer meets the plane x = 0.
    EXPECT_NEAR(shifted.front.at(k), 3500 / std::sin((490 - 14) * 0.36 * M_PI / 180), 1e-3);
}

} // namespace
} // namespace lanesim
