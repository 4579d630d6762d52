/*
 * Checks how judgeResult turns registered and measured values into verdicts. The overall
 * dimensions run as a parameterised table; weight, side guards and cargo box have tests of their
 * own that switch the check on in its input, because without its flag a check answers NotJudged.
 * An overall dimension fails only when it is beyond a relative and an absolute limit together, and
 * both flags and results after the first failure keep their pass, so a pass there does not prove
 * that the value was compared.
 */
#include "station/Judgement.h"

#include <gtest/gtest.h>

namespace {

using station::JudgementInput;
using station::JudgementResult;
using station::judgeResult;

// Registered values come first, then the measured ones in the same order; six doubles in a row
// compile in any order, so a swap would go unnoticed. The flags for weighing, side guards and
// cargo box keep their defaults.
JudgementInput dimensions(bool newVehicle, double l, double w, double h, double lm, double wm,
                          double hm) {
    JudgementInput in;
    in.newVehicle = newVehicle;
    in.length = l;
    in.width = w;
    in.height = h;
    in.lengthMeasured = lm;
    in.widthMeasured = wm;
    in.heightMeasured = hm;
    return in;
}

struct DimensionCase {
    const char* name;
    JudgementInput in;
    bool lengthOk, widthOk, heightOk, overallOk;
};

class OverallDimensions : public ::testing::TestWithParam<DimensionCase> {};

TEST_P(OverallDimensions, verdicts_followBothLimits) {
    const DimensionCase& c = GetParam();
    const JudgementResult r = judgeResult(c.in);
    EXPECT_EQ(r.lengthOk, c.lengthOk);
    EXPECT_EQ(r.widthOk, c.widthOk);
    EXPECT_EQ(r.heightOk, c.heightOk);
    EXPECT_EQ(r.overallOk, c.overallOk);
}

// The last argument names each case after its text, so the names must be unique and hold only
// letters, digits and underscores, as GoogleTest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(
    Judgement, OverallDimensions,
    ::testing::Values(
        // 1.5 % and 150 mm: within 2 % for a vehicle in use, beyond 1 % and 50 mm when new.
        DimensionCase{"inUse_150mmOf10m_passes",
                      dimensions(false, 10000, 2500, 3000, 10150, 2500, 3000), true, true, true,
                      true},
        DimensionCase{"new_150mmOf10m_fails",
                      dimensions(true, 10000, 2500, 3000, 10150, 2500, 3000), false, true, true,
                      false},
        // 1.33 % but only 40 mm: the absolute limit saves it.
        DimensionCase{"new_40mmOf3m_passes", dimensions(true, 10000, 2500, 3000, 10000, 2500, 3040),
                      true, true, true, true},
        // The first failing dimension ends the check: height is not looked at.
        DimensionCase{"lengthAndHeightOut_onlyLengthFlagged",
                      dimensions(true, 10000, 2500, 3000, 10500, 2500, 3500), false, true, true,
                      false},
        DimensionCase{"widthOut_widthFlagged", dimensions(false, 10000, 2500, 3000, 10000, 2700, 3000),
                      true, false, true, false},
        // A registered 0: the ratio counts as exceeded, only the absolute limit decides.
        DimensionCase{"zeroAgainstZero_passes", dimensions(false, 0, 0, 0, 0, 0, 0), true, true,
                      true, true},
        DimensionCase{"zeroRegistered_smallMeasured_passes",
                      dimensions(false, 0, 2500, 3000, 80, 2500, 3000), true, true, true, true},
        DimensionCase{"zeroRegistered_largeMeasured_fails",
                      dimensions(false, 0, 2500, 3000, 4500, 2500, 3000), false, true, true,
                      false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Judgement, checksSwitchedOff_areNotJudged) {
    const JudgementResult r = judgeResult(dimensions(false, 1, 1, 1, 1, 1, 1));
    EXPECT_EQ(r.weightResult, station::NotJudged);
    EXPECT_EQ(r.guardResult, station::NotJudged);
    EXPECT_EQ(r.cargoLengthResult, station::NotJudged);
    EXPECT_EQ(r.cargoOverall, station::NotJudged);
}

// The limit is inclusive and counts both ways: 75 of 1500 is exactly 5 % and passes over or under,
// 76 is 5.07 % and fails. Unlike a dimension, a registered weight of 0 fails even against a
// measured 0.
TEST(Judgement, weight_fivePercentLimit_andZeroRegisteredFails) {
    struct {
        double registered, measured;
        int expected;
    } cases[] = {{1500, 1575, station::Pass},
                 {1500, 1576, station::Fail},
                 {1500, 1425, station::Pass},
                 {0, 0, station::Fail},
                 {0, 100, station::Fail}};
    for (const auto& c : cases) {
        JudgementInput in;
        in.weighing = true;
        in.weight = c.registered;
        in.weightMeasured = c.measured;
        EXPECT_EQ(judgeResult(in).weightResult, c.expected) << c.registered << " " << c.measured;
    }
}

TEST(Judgement, sideGuards_fractionLimit_newVehicle500Against620Passes) {
    JudgementInput in;
    in.newVehicle = true;
    in.sideGuards = true;
    in.leftGuard = 500;
    in.leftGuardMeasured = 620; // q = 0.24 <= 1, although 120 mm off
    in.rightGuard = 500;
    in.rightGuardMeasured = 500;
    EXPECT_EQ(judgeResult(in).guardResult, station::Pass);

    // More than the whole registered height and more than 50 mm: a fail on either side.
    in.rightGuard = 40;
    // 80 mm off a registered 40 gives q = 2, beyond 1. The left side still passes with its 0.24,
    // so the right side alone brings the fail.
    in.rightGuardMeasured = 120;
    EXPECT_EQ(judgeResult(in).guardResult, station::Fail);
}

TEST(Judgement, cargoBox_firstFailingDimensionEndsTheCheck) {
    JudgementInput in;
    in.cargoBox = true;
    in.newVehicle = true;
    in.cargoLength = 3600;
    in.cargoLengthMeasured = 3569;
    in.cargoWidth = 40; // measured more than twice as wide, and by more than 50 mm
    in.cargoWidthMeasured = 2050;
    // The height would fail too, with 1960 mm off a registered 40, so its pass below can only come
    // from the check having ended at the width. The length, 31 mm off 3600, passes before that.
    in.cargoHeight = 40;
    in.cargoHeightMeasured = 2000;
    const JudgementResult r = judgeResult(in);
    EXPECT_EQ(r.cargoLengthResult, station::Pass);
    EXPECT_EQ(r.cargoWidthResult, station::Fail);
    EXPECT_EQ(r.cargoOverall, station::Fail);
    // Not evaluated: it keeps the caller's pass.
    EXPECT_EQ(r.cargoHeightResult, station::Pass);
}

} // namespace
