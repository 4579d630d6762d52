/*
 * Checks the camera poses used for passage pictures, in three table-driven suites. The first feeds
 * a view, a length and a height to pictureCamera and compares eye, centre and up with a pose
 * worked out by hand. The second gives ready-made poses to isDegenerate, which the first suite
 * also calls, since a pose from pictureCamera has to be usable even after a fallback. The third
 * builds a list of left profiles and checks the lane position that middleLanePosition takes from
 * its two ends.
 */
#include "engine/pictures/PictureCamera.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using engine::pictures::CameraPose;
using engine::pictures::kFallbackEyeDistance;
using engine::pictures::Vec3;
using engine::pictures::View;

// NaN and infinity are fed in as engine results; pictureCamera has to answer them with a finite
// pose instead of passing them on.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Compares coordinate by coordinate so that a failure names the axis. A NaN coordinate fails too,
// because a difference with NaN is never within the tolerance.
void expectNear(const Vec3& actual, const Vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what << ".x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what << ".y";
    EXPECT_NEAR(actual.z, expected.z, 1e-3) << what << ".z";
}

struct CameraCase {
    // Becomes part of the test's name, so it must be unique within the suite and hold just
    // letters, digits and underscores.
    std::string name;
    View view;
    float length; // mm, engine result
    float height; // mm, engine result
    CameraPose expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CameraCase; without it a failing case would be printed as raw bytes.
void PrintTo(const CameraCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureCameraTest : public testing::TestWithParam<CameraCase> {};

TEST_P(PictureCameraTest, pictureCamera_placesEyeAsDesignedOrFallsBack) {
    const CameraCase& c = GetParam();
    const CameraPose pose = engine::pictures::pictureCamera(c.view, c.length, c.height);
    expectNear(pose.eye, c.expected.eye, "eye");
    expectNear(pose.centre, c.expected.centre, "centre");
    expectNear(pose.up, c.expected.up, "up");
    // Holds for the fallback rows as well: the replacement eye must itself give a usable view.
    EXPECT_FALSE(engine::pictures::isDegenerate(pose));
}

// The top view looks along the y axis, so y cannot be its up direction; it takes -x instead.
const Vec3 kSideUp{0, 1, 0};
const Vec3 kTopUp{-1, 0, 0};

// Side view: the eye is at x = length * 0.45 / 0.364 and y = height, looking at half the height;
// length 10000 gives x of about 12363. Top view: the eye is at y = length * 0.5 / 0.364, about
// 13736 for the same length. The sign of the length carries over to the eye. In the fallback rows
// the eye lies kFallbackEyeDistance from the look-at point along the view's own axis, so the side
// eye also drops from the full height to half of it.
INSTANTIATE_TEST_SUITE_P(
    Cameras, PictureCameraTest,
    testing::Values(CameraCase{"side_asDesigned",
                               View::Side,
                               10000,
                               3000,
                               {{10000 * 0.45 / 0.364, 3000, 0}, {0, 1500, 0}, kSideUp}},
                    CameraCase{"side_negativeLength_eyeOnOtherSide",
                               View::Side,
                               -12000,
                               4000,
                               {{-12000 * 0.45 / 0.364, 4000, 0}, {0, 2000, 0}, kSideUp}},
                    CameraCase{"top_asDesigned",
                               View::Top,
                               10000,
                               3000,
                               {{0, 10000 * 0.5 / 0.364, 0}, {0, 1500, 0}, kTopUp}},
                    CameraCase{"top_emptyLeftList_eyeBelowGround",
                               View::Top,
                               -30000,
                               0,
                               {{0, -30000 * 0.5 / 0.364, 0}, {0, 0, 0}, kTopUp}},
                    CameraCase{"side_zeroLength_fallsBackAlongX",
                               View::Side,
                               0,
                               3000,
                               {{kFallbackEyeDistance, 1500, 0}, {0, 1500, 0}, kSideUp}},
                    CameraCase{"side_emptyPassage_fallsBackAlongX",
                               View::Side,
                               0,
                               0,
                               {{kFallbackEyeDistance, 0, 0}, {0, 0, 0}, kSideUp}},
                    // 728 * 0.5 / 0.364 = 1000 = height / 2: the eye sits on the look-at point.
                    CameraCase{"top_eyeOnCentre_fallsBackAlongY",
                               View::Top,
                               728,
                               2000,
                               {{0, 1000 + kFallbackEyeDistance, 0}, {0, 1000, 0}, kTopUp}},
                    CameraCase{"side_nanLength_fallsBackAlongX",
                               View::Side,
                               kNaN,
                               2000,
                               {{kFallbackEyeDistance, 1000, 0}, {0, 1000, 0}, kSideUp}},
                    CameraCase{"top_infiniteHeight_countsAsZero",
                               View::Top,
                               10000,
                               kInfinity,
                               {{0, 10000 * 0.5 / 0.364, 0}, {0, 0, 0}, kTopUp}}),
    [](const testing::TestParamInfo<CameraCase>& info) { return info.param.name; });

struct PoseCase {
    std::string name;
    CameraPose pose;
    bool degenerate;
};

void PrintTo(const PoseCase& c, std::ostream* os) {
    *os << c.name;
}

class DegeneratePoseTest : public testing::TestWithParam<PoseCase> {};

TEST_P(DegeneratePoseTest, isDegenerate_detectsPosesGluLookAtCannotUse) {
    EXPECT_EQ(engine::pictures::isDegenerate(GetParam().pose), GetParam().degenerate);
}

// The degenerate rows have eye and centre less than 1 mm apart, an up that is zero or parallel to
// the line of sight, or a NaN coordinate. The slanted row bounds the parallel check: 1 mm sideways
// over 5000 mm is a sine of about 0.0002 and still has to pass. The NaN row matters because a
// plain "distance below limit" comparison is false for NaN.
INSTANTIATE_TEST_SUITE_P(
    Poses, DegeneratePoseTest,
    testing::Values(PoseCase{"usable", {{5000, 100, 0}, {0, 100, 0}, {0, 1, 0}}, false},
                    PoseCase{"slantedButUsable", {{0, 5000, 1}, {0, 0, 0}, {0, 1, 0}}, false},
                    PoseCase{"eyeOnCentre", {{0, 1500, 0}, {0, 1500, 0}, {0, 1, 0}}, true},
                    PoseCase{
                        "eyeWithinAMillimetre", {{0.5, 1500, 0}, {0, 1500, 0}, {0, 1, 0}}, true},
                    PoseCase{"lookingAlongUp", {{0, 3000, 0}, {0, 1500, 0}, {0, 1, 0}}, true},
                    PoseCase{"lookingAgainstUp", {{-2000, 0, 0}, {0, 0, 0}, {-1, 0, 0}}, true},
                    PoseCase{"zeroUp", {{5000, 0, 0}, {0, 0, 0}, {0, 0, 0}}, true},
                    PoseCase{"nanEye", {{kNaN, 0, 0}, {0, 0, 0}, {0, 1, 0}}, true}),
    [](const testing::TestParamInfo<PoseCase>& info) { return info.param.name; });

struct MiddleCase {
    std::string name;
    std::vector<int> distances; // mm, left profiles in list order
    float expected;             // mm
};

void PrintTo(const MiddleCase& c, std::ostream* os) {
    *os << c.name;
}

class MiddleLanePositionTest : public testing::TestWithParam<MiddleCase> {};

TEST_P(MiddleLanePositionTest, middleLanePosition_usesFirstAndLastLeftProfile) {
    engine::ProfileList left;
    for (int d : GetParam().distances) {
        engine::SideProfile p;
        p.distance = d;
        left.push_back(p);
    }
    EXPECT_FLOAT_EQ(engine::pictures::middleLanePosition(left), GetParam().expected);
}

// The expected value is half the sum of the first and last distance: (100 + 300) / 2 = 200, where
// the mean of all four would be about 1350. A single profile is both first and last. {3, 0} gives
// 1.5, which integer division would cut to 1.
INSTANTIATE_TEST_SUITE_P(
    Lists, MiddleLanePositionTest,
    testing::Values(MiddleCase{"empty_isZero", {}, 0}, MiddleCase{"single", {7000}, 7000},
                    MiddleCase{"forward", {20000, 15000, 10000}, 15000},
                    MiddleCase{"backward", {10000, 20000}, 15000},
                    MiddleCase{"halfMillimetreKept", {3, 0}, 1.5f},
                    MiddleCase{"innerProfilesIgnored", {100, 9999, -5000, 300}, 200}),
    [](const testing::TestParamInfo<MiddleCase>& info) { return info.param.name; });

} // namespace
