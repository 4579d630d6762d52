// The live lane's traffic: empty first, then one vehicle after another, each leaving only when
// the station can have seen it go; and the full-scan lane the served scanners read from.

#include "tests/lanesim/LaneFixture.h"
#include "tools/lanesim/LiveLane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace lanesim {
namespace {

constexpr double kSidePlane = 21000;     // mm
constexpr double kScanPeriod = 1.0 / 25; // s

// A 4 m block: leave times are easy to work out by hand.
VehicleModel block(const char* code = "B4") {
    VehicleModel v;
    v.code = code;
    v.name = "block";
    v.measureType = 3;
    v.boxes = {{{-1000, 1000}, {0, 2000}, {0, 4000}, BoxRole::Body}};
    return v;
}

// Advances scan by scan from the lane's current time until `until`, collecting events and
// checking the placement after each step.
struct Drive {
    std::vector<TrafficEvent> events;
    std::vector<double> emptyTimes;                        // scans without a vehicle
    std::vector<std::pair<double, double>> frontPositions; // (time, front) with a vehicle

    void run(LaneTraffic& traffic, double until) {
        const long first = std::lround(traffic.time() / kScanPeriod) + 1;
        for (long scan = first; scan / 25.0 <= until + 1e-9; ++scan) {
            const double t = scan / 25.0;
            traffic.advanceTo(t, events);
            if (const auto placement = traffic.placement())
                frontPositions.emplace_back(t, placement->frontPosition);
            else
                emptyTimes.push_back(t);
        }
    }
};

TEST(LaneTrafficTest, laneStaysEmpty_untilTheEmptyTimeIsOver) {
    LaneTraffic traffic(kSidePlane, TrafficRules{});
    ASSERT_TRUE(traffic.enqueue(block(), 1000));
    std::vector<TrafficEvent> events;
    traffic.advanceTo(0, events);
    Drive drive;
    drive.run(traffic, 12.0);
    ASSERT_FALSE(drive.frontPositions.empty());
    // The last empty scan is the one before 12 s; the vehicle enters on the 12 s scan.
    EXPECT_NEAR(drive.emptyTimes.back(), 12.0 - kScanPeriod, 1e-9);
    EXPECT_NEAR(drive.frontPositions.front().first, 12.0, 1e-9);
    EXPECT_EQ(drive.frontPositions.front().second, kSidePlane + 1500);
    ASSERT_EQ(drive.events.size(), 1u);
    EXPECT_EQ(drive.events[0].kind, TrafficEvent::Kind::Entered);
    EXPECT_EQ(traffic.queued(), 0);
    EXPECT_EQ(traffic.started(), 1);
}

TEST(LaneTrafficTest, vehicle_drivesTowardsTheFrontScannerAtItsSpeed) {
    LaneTraffic traffic(kSidePlane, TrafficRules{0, {1500, 0}, 3000, 2, {}});
    traffic.enqueue(block(), 2500);
    Drive drive;
    std::vector<TrafficEvent> entry;
    traffic.advanceTo(0, entry);
    drive.run(traffic, 2.0);
    for (const auto& [t, front] : drive.frontPositions)
        EXPECT_NEAR(front, kSidePlane + 1500 - 2500 * t, 1e-6) << "at " << t << " s";
    const auto occupant = traffic.occupant();
    ASSERT_TRUE(occupant);
    EXPECT_EQ(occupant->code, "B4");
    EXPECT_EQ(occupant->number, 1);
    EXPECT_NEAR(occupant->frontPosition, kSidePlane + 1500 - 5000, 1e-6);
}

struct LeaveCase {
    const char* name;
    double speed;     // mm/s
    double leaveTime; // s after entering, worked out by hand for the 4 m block
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

class LaneTrafficLeaveTest : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LaneTrafficLeaveTest, nextVehicleEnters_asThePreviousLeaves) {
    const double entry = 1.0;
    LaneTraffic traffic(kSidePlane, TrafficRules{entry, {1500, 0}, 3000, 2, {}});
    traffic.enqueue(block("first"), GetParam().speed);
    traffic.enqueue(block("second"), GetParam().speed);
    Drive drive;
    drive.run(traffic, entry + GetParam().leaveTime + 1.0);

    ASSERT_EQ(drive.events.size(), 3u);
    const TrafficEvent& left = drive.events[1];
    const TrafficEvent& second = drive.events[2];
    EXPECT_EQ(left.kind, TrafficEvent::Kind::Left);
    EXPECT_EQ(left.code, "first");
    EXPECT_EQ(left.number, 1);
    // On the first scan at or after the leave time.
    EXPECT_GE(left.time, entry + GetParam().leaveTime - 1e-9);
    EXPECT_LT(left.time, entry + GetParam().leaveTime + kScanPeriod);
    EXPECT_EQ(second.kind, TrafficEvent::Kind::Entered);
    EXPECT_EQ(second.code, "second");
    EXPECT_EQ(second.number, 2);
    EXPECT_EQ(second.time, left.time);
    // No scan sees both vehicles or none in between: the second starts where the first did.
    const auto at = std::find_if(drive.frontPositions.begin(), drive.frontPositions.end(),
                                 [&](const auto& p) { return p.first == second.time; });
    ASSERT_NE(at, drive.frontPositions.end());
    EXPECT_EQ(at->second, kSidePlane + 1500);
    EXPECT_EQ(traffic.departed(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, LaneTrafficLeaveTest,
    ::testing::Values(
        // 1500 approach + 4000 length + 3000 clearance = 8.5 m at 1 m/s = 8.5 s; the rear
        // crossed the plane at 5.5 s, 3 s before: the clearance decides.
        LeaveCase{"slowClearanceDecides", 1000, 8.5},
        // 8.5 m at 10 m/s = 0.85 s, but the rear crossed at 0.55 s: 2 s after that decides.
        LeaveCase{"fastTwoSecondsDecide", 10000, 2.55}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LaneTrafficTest, vehicleQueuedLater_entersOnTheNextScan) {
    LaneTraffic traffic(kSidePlane, TrafficRules{0, {1500, 0}, 3000, 2, {}});
    traffic.enqueue(block("first"), 10000);
    Drive drive;
    drive.run(traffic, 6.0);
    ASSERT_EQ(drive.events.size(), 2u);
    EXPECT_EQ(drive.events[1].kind, TrafficEvent::Kind::Left);
    EXPECT_NEAR(drive.emptyTimes.back(), 6.0, 1e-9);
    EXPECT_FALSE(traffic.placement());

    // As the control channel queues it:
    ASSERT_TRUE(traffic.enqueue(block("late"), 1000));
    EXPECT_EQ(traffic.queued(), 1);
    std::vector<TrafficEvent> events;
    traffic.advanceTo(6.0 + kScanPeriod, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, TrafficEvent::Kind::Entered);
    EXPECT_EQ(events[0].code, "late");
    EXPECT_EQ(events[0].number, 2);
    ASSERT_TRUE(traffic.placement());
    EXPECT_EQ(traffic.placement()->frontPosition, kSidePlane + 1500);
}

TEST(LaneTrafficTest, enteredEvent_carriesWhatTheStationMustFind) {
    LaneTraffic traffic(kSidePlane, TrafficRules{0, {1500, 0}, 3000, 2, {}});
    const VehicleModel& trailer = testing::shippedVehicle("B14");
    traffic.enqueue(trailer, 1200);
    std::vector<TrafficEvent> events;
    traffic.advanceTo(0, events);
    ASSERT_EQ(events.size(), 1u);
    const TrafficEvent& e = events[0];
    const VehicleTruth truth = computeTruth(trailer.boxes);
    EXPECT_EQ(e.code, trailer.code);
    EXPECT_EQ(e.name, trailer.name);
    EXPECT_EQ(e.measureType, trailer.measureType);
    EXPECT_EQ(e.speed, 1200);
    EXPECT_EQ(e.truth.length, truth.length);
    EXPECT_EQ(e.truth.width, truth.width);
    EXPECT_EQ(e.truth.height, truth.height);
    ASSERT_TRUE(truth.pinOffset) << "B14 should be a coupled vehicle";
    ASSERT_TRUE(e.pinPosition);
    EXPECT_EQ(*e.pinPosition, kSidePlane - *truth.pinOffset);
}

TEST(LaneTrafficTest, enqueue_refusesSpeedsThatNeverArrive) {
    LaneTraffic traffic(kSidePlane);
    for (double speed : {0.0, -100.0, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(traffic.enqueue(block(), speed)) << speed;
    EXPECT_EQ(traffic.queued(), 0);
}

TEST(LaneTrafficTest, timeNeverRunsBackwards) {
    LaneTraffic traffic(kSidePlane, TrafficRules{0, {1500, 0}, 3000, 2, {}});
    traffic.enqueue(block(), 1000);
    std::vector<TrafficEvent> events;
    traffic.advanceTo(0, events); // enters
    traffic.advanceTo(3, events);
    traffic.advanceTo(1, events);
    EXPECT_EQ(traffic.time(), 3);
    ASSERT_TRUE(traffic.placement());
    EXPECT_NEAR(traffic.placement()->frontPosition, kSidePlane + 1500 - 3000, 1e-6);
}

// ---- the full-scan lane --------------------------------------------------------------------

TEST(LiveLaneTest, fullScanLane_widensEveryWindowAndKeepsTheRest) {
    LaneConfig lane = testing::handLane();
    lane.calibration.left.rotate = 3;
    const LaneConfig full = fullScanLane(lane);
    for (const engine::BeamWindow* window :
         {static_cast<const engine::BeamWindow*>(&full.calibration.left),
          static_cast<const engine::BeamWindow*>(&full.calibration.right),
          static_cast<const engine::BeamWindow*>(&full.calibration.front)}) {
        EXPECT_EQ(window->start, 0);
        EXPECT_EQ(window->end, 529);
        EXPECT_EQ(window->count, 529);
    }
    EXPECT_EQ(full.calibration.left.rotate, 3);
    EXPECT_EQ(full.calibration.left.offset, lane.calibration.left.offset);
    EXPECT_EQ(full.calibration.front.front2Start, lane.calibration.front.front2Start);
}

struct WindowMatchCase {
    const char* name;
    int rotate;       // steps, on every scanner
    bool withVehicle; // the block 2.5 m into the side planes
};

void PrintTo(const WindowMatchCase& c, std::ostream* os) {
    *os << c.name;
}

class LiveLaneWindowTest : public ::testing::TestWithParam<WindowMatchCase> {};

// The station's window of a live scan reads what a recorded passage's scanner reads there.
TEST_P(LiveLaneWindowTest, windowSteps_matchTheCalibratedScanner) {
    LaneConfig lane = testing::handLane();
    for (auto* window : {static_cast<engine::BeamWindow*>(&lane.calibration.left),
                         static_cast<engine::BeamWindow*>(&lane.calibration.right),
                         static_cast<engine::BeamWindow*>(&lane.calibration.front)})
        window->rotate = GetParam().rotate;
    const SensorNoise exact{0, 0, 65535};
    LiveLane live(lane, exact, 1, TrafficRules{GetParam().withVehicle ? 0.0 : 1e9, {0, 0}, 3000, 2, {}});
    if (GetParam().withVehicle)
        live.traffic().enqueue(block(), 1000);
    std::vector<TrafficEvent> events;
    live.tick(events);
    EXPECT_EQ(events.size(), GetParam().withVehicle ? 1u : 0u);

    LaneScanner calibrated(lane, exact, 1);
    LaneScan expected;
    calibrated.scan(live.traffic().placement(), expected);
    const LaneScan& scan = live.scan();
    const auto& cal = lane.calibration;
    const std::pair<const std::vector<std::uint16_t>*, const std::vector<std::uint16_t>*> sides[] =
        {{&scan.left, &expected.left},
         {&scan.right, &expected.right},
         {&scan.front, &expected.front}};
    const engine::BeamWindow* windows[] = {&cal.left, &cal.right, &cal.front};
    int vehicleBeams = 0;
    for (int s = 0; s < 3; ++s) {
        const auto& [full, window] = sides[s];
        ASSERT_EQ(full->size(), 529u);
        ASSERT_EQ(window->size(), static_cast<std::size_t>(windows[s]->count));
        for (int k = 0; k < windows[s]->count; ++k) {
            EXPECT_EQ((*full)[static_cast<std::size_t>(windows[s]->start + k)],
                      (*window)[static_cast<std::size_t>(k)])
                << "scanner " << s << " beam " << k;
        }
    }
    // The block stands at the side plane's start (approach 0): the left scanner sees it.
    if (GetParam().withVehicle) {
        LaneScanner emptyScanner(lane, exact, 1);
        LaneScan empty;
        emptyScanner.scan(std::nullopt, empty);
        for (std::size_t k = 0; k < empty.left.size(); ++k)
            vehicleBeams += empty.left[k] != expected.left[k];
        EXPECT_GT(vehicleBeams, 5);
    }
    EXPECT_EQ(live.scans(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, LiveLaneWindowTest,
                         ::testing::Values(WindowMatchCase{"emptyLane", 0, false},
                                           WindowMatchCase{"vehicle", 0, true},
                                           WindowMatchCase{"rotatedScanners", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lanesim
