#include "engine/AxleDistances.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Fields = std::array<std::optional<int>, 4>;
constexpr std::nullopt_t none = std::nullopt;

// Events of axles whose "A" events came at the given lane positions, "B" and "C" 20 and 10 mm
// before, as the instrument's three lines are passed.
std::vector<AxleEvent> axlesAt(std::vector<int> aPositions) {
    std::vector<AxleEvent> e;
    for (int a : aPositions) {
        e.push_back({a + 20, 'B'});
        e.push_back({a + 10, 'C'});
        e.push_back({a, 'A'});
    }
    return e;
}

AxleDistanceRequest request(std::string code, std::string startAxle = "2", bool pin = false) {
    AxleDistanceRequest q;
    q.vehicleCode = std::move(code);
    q.startAxleText = std::move(startAxle);
    q.pinMeasurement = pin;
    return q;
}

TEST(AxleRecognition, triplesInOrder_backwardsSteps_andLoneLetters) {
    const std::vector<AxleEvent> two{{9000, 'B'}, {8990, 'C'}, {8980, 'A'},
                                     {6000, 'B'}, {5990, 'C'}, {5980, 'A'}};
    EXPECT_EQ(evaluateAxleDistances(two, request("H11")).fields, (Fields{3000, none, none, none}));

    std::vector<AxleEvent> back = two;
    back[1].position = 9150; // position(i) - position(i+1) = -150
    const auto r = evaluateAxleDistances(back, request("H11"));
    EXPECT_EQ(r.axles, 1);
    EXPECT_EQ(r.fields, (Fields{}));

    // Up to 99 mm backwards still counts (a vehicle rocking on its brakes).
    back[1].position = 9099;
    EXPECT_EQ(recogniseAxles(back).size(), 2u);

    const std::vector<AxleEvent> noisy{{9100, 'A'}, {9000, 'B'}, {8990, 'C'}, {8980, 'A'},
                                       {7000, 'C'}, {6000, 'B'}, {5990, 'C'}, {5980, 'A'},
                                       {5000, 'B'}, {4990, 'C'}};
    const auto axles = recogniseAxles(noisy);
    ASSERT_EQ(axles.size(), 2u);
    EXPECT_EQ(axles[1].aPosition, 5980);
    EXPECT_EQ(axles[1].cPosition, 5990);
}

struct RuleCase {
    std::string name;
    AxleDistanceRequest request;
    std::vector<int> aPositions;
    Fields fields;
};

class AxleRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(AxleRules, fieldsAsTheRuleGives) {
    const RuleCase& c = GetParam();
    EXPECT_EQ(evaluateAxleDistances(axlesAt(c.aPositions), c.request).fields, c.fields);
}

AxleDistanceRequest withCorrection(AxleDistanceRequest q, int c) {
    q.correction = c;
    return q;
}

AxleDistanceRequest withPin(AxleDistanceRequest q, int pin, int offset = 50) {
    q.pinPosition = pin;
    q.offsetWheelPin = offset;
    return q;
}

// Axles of a six-axle combination (D = 3000, 1400, 4000, 1300, 1310) where needed.
const std::vector<int> six{20000, 17000, 15600, 11600, 10300, 8990};

INSTANTIATE_TEST_SUITE_P(
    Table, AxleRules,
    ::testing::Values(
        RuleCase{"plain_fourDistancesAtMost", request("H21"), six, {3000, 1400, 4000, 1300}},
        RuleCase{"plain_oneAxle_nothing", request("K33"), {9000}, {}},
        RuleCase{"tractor_2_oneDistance", request("Q11", "2"), six, {3000, none, none, none}},
        RuleCase{"tractor_2point5_two", request("Q11", "2.5"), six, {3000, 1400, none, none}},
        RuleCase{"tractor_4_three", request("Q11", "4"), six, {3000, 1400, 4000, none}},
        RuleCase{"trailer_2_spec", withCorrection(request("B15", "2"), 25), {10000, 7000, 5600, 1600},
                 {1400 + 300 + 25, 4300, none, none}},
        RuleCase{"trailer_2_all", request("B15", "2"), six, {1700, 4300, 1600, 1610}},
        RuleCase{"trailer_2point5", request("G11", "2.5"), six, {700 + 4000 + 300, 1600, 1610, none}},
        RuleCase{"trailer_3", request("B21", "3"), six, {4000 + 1300 + 700, 2010, none, none}},
        RuleCase{"trailer_3point5_needsSixAxles", request("B21", "3.5"), six, {2000 + 1300 + 1310, none, none, none}},
        RuleCase{"trailer_3point5_fiveAxles_nothing", request("B21", "3.5"), {20000, 17000, 15600, 11600, 10300}, {}},
        RuleCase{"trailer_4_nothing", request("B21", "4"), six, {}},
        // Pin measured behind the middle of axle 3 (mid = (C + A) / 2 = 15605):
        RuleCase{"pin_3_pinBehindMid", withPin(request("B15", "3", true), 16000), six, {16000 - 15605 + 50, 4000, 1300, 1310}},
        RuleCase{"pin_3_pinAheadOfMid_estimates", withCorrection(withPin(request("B15", "3", true), 15000), 10), six,
                 {1400 + 300 + 10, 4000, 1300, 1310}},
        RuleCase{"pin_4_estimates", withPin(request("B15", "4", true), 0), six, {700 + 4000 + 300, 1300, 1310, none}},
        RuleCase{"pin_5_estimates", withPin(request("B15", "5", true), 0), six, {4000 + 1300 + 700, 1310, none, none}},
        RuleCase{"pin_tooFewAxles", withPin(request("B15", "5", true), 0), {20000, 17000, 15600, 11600}, {}}),
    [](const auto& info) { return info.param.name; });

TEST(AxleRules, pinMeasurementWithStartAxleBelowThree_isRefused) {
    for (const char* start : {"2", "2.5"}) {
        const auto r = evaluateAxleDistances(axlesAt(six), request("B15", start, true));
        EXPECT_TRUE(r.startAxleRefused) << start;
        EXPECT_EQ(r.fields, (Fields{})) << start;
    }
    const auto few = evaluateAxleDistances(axlesAt({20000, 17000}), request("B15", "3", true));
    EXPECT_FALSE(few.startAxleRefused);
    EXPECT_TRUE(few.discardEvents);
}

// A semitrailer combination whose axles stand at known distances behind its front passes the
// instrument's line: the evaluation gives back the distances between them and the distance from
// the pin to the trailer's first axle.
TEST(AxleRules, simulatedSemitrailer_givesItsTrueSpacings) {
    const std::vector<int> axleOffsets{1400, 4900, 6200, 12700, 14010, 15320}; // mm behind the front
    const int pinOffset = 5600;   // coupling pin behind the front
    const int linePosition = 21000; // the instrument's line, as a lane position
    std::vector<int> aPositions;
    for (int o : axleOffsets)
        aPositions.push_back(linePosition - o); // the front's distance when the axle is on the line
    AxleDistanceRequest q = withPin(request("B15", "3", true), linePosition - pinOffset, 0);
    // The pin search reports the front's lane position when the pin stood in the curtain, which
    // is the instrument's line here.
    const auto r = evaluateAxleDistances(axlesAt(aPositions), q);
    // The axle's middle is taken between its "C" and "A" events, 5 mm from the "A" line.
    ASSERT_TRUE(r.fields[0].has_value());
    EXPECT_NEAR(*r.fields[0], axleOffsets[2] - pinOffset, 5);
    EXPECT_EQ(r.fields[1], axleOffsets[3] - axleOffsets[2]);
    EXPECT_EQ(r.fields[2], axleOffsets[4] - axleOffsets[3]);
    EXPECT_EQ(r.fields[3], axleOffsets[5] - axleOffsets[4]);
}

TEST(AxleEventBlock, roundTripsAndSkipsWhatIsNotAnEvent) {
    const std::vector<AxleEvent> events{{9000, 'B'}, {8990, 'C'}, {-5, 'A'}};
    const std::string block = formatAxleEventBlock(events);
    EXPECT_EQ(block, "%\r\n9000\tB\r\n8990\tC\r\n-5\tA\r\n%\r\n");
    const std::string record = "280\t500\t3500\r\n1\t2\t\r\n" + block + "saved\tline\r\n";
    EXPECT_EQ(parseAxleEventBlock(record), events);
    EXPECT_EQ(parseAxleEventBlock("280\t500\r\n%\n7000\n\n7000\tB\nx\tC\n%\n1\tA\n"),
              (std::vector<AxleEvent>{{7000, 'B'}, {0, 'C'}}));
    EXPECT_TRUE(parseAxleEventBlock("no block here\n1\tA\n").empty());
}

} // namespace
