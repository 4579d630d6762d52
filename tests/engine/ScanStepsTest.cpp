#include "engine/ScanSteps.h"

#include "engine/Geometry.h"
#include "ScanFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(TakeSideScan, anObjectRebuildsTheLiveProfileFromItsBeamsOnly) {
    const ScannerCalibration cal = fixture::leftCalibration();
    const std::vector<int> background = fixture::background(true, cal);
    const std::vector<std::uint16_t> vehicle = fixture::scan(true, cal, fixture::vanBody());
    std::vector<ScanPoint> points;
    SideProfile live;
    live.points.push_back({1, 1}); // replaced, not appended to
    const SideScanSetup setup{true, cal, background, true, 5};

    ASSERT_TRUE(takeSideScan(vehicle, setup, 15000, 3.5, points, live));
    EXPECT_EQ(live.distance, 15000);
    EXPECT_DOUBLE_EQ(live.timeStamp, 3.5);
    ASSERT_FALSE(live.points.empty());
    int objectBeams = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!points[i].isObject)
            continue;
        // Each point is its beam's live transform, in beam order.
        const LanePoint expected = sideLivePoint(true, cal, static_cast<int>(i), vehicle[i]);
        ASSERT_LT(objectBeams, static_cast<int>(live.points.size()));
        EXPECT_EQ(live.points[objectBeams].x, expected.x) << i;
        EXPECT_EQ(live.points[objectBeams].y, expected.y) << i;
        ++objectBeams;
    }
    EXPECT_EQ(objectBeams, static_cast<int>(live.points.size()));

    // The empty lane: no object, and the live profile is left as it was.
    const std::vector<std::uint16_t> empty(background.begin(), background.end());
    const auto before = live.points.size();
    EXPECT_FALSE(takeSideScan(empty, setup, 16000, 4.0, points, live));
    EXPECT_EQ(live.points.size(), before);
    EXPECT_EQ(live.distance, 15000);

    // Without a background nothing is ever an object.
    const SideScanSetup noBackground{true, cal, background, false, 5};
    EXPECT_FALSE(takeSideScan(vehicle, noBackground, 15000, 3.5, points, live));
}

TEST(TakeFrontScan, nearDetectionsKeepThePreviousDistance) {
    FrontCalibration cal;
    cal.setEnd(490);
    cal.setStart(480);
    cal.filterNum = 3;
    const std::vector<int> area = frontWatchArea(cal, 26000, 3300);
    auto scanAt = [](int range, int beams) {
        std::vector<std::uint16_t> r(10, 65535);
        for (int i = 2; i < 2 + beams; ++i)
            r[i] = static_cast<std::uint16_t>(range);
        return r;
    };
    // Beams 3..6 pass (the run's ends fail their neighbour test); the lowest of them is nearest.
    const int nearest = frontHorizontalDistance(cal, 3, 5000);
    struct Step {
        int range;
        int beams;
        bool found;
        int distance;
    } steps[] = {
        {150, 6, true, 0},          // first detection below 180 mm: the previous distance, 0
        {5000, 6, true, nearest},   // a real detection
        {170, 6, true, nearest},    // a false near one keeps it
        {65535, 6, false, nearest}, // no vehicle: unchanged
        {4000, 4, false, nearest},  // two passing beams are fewer than FrontFilterNum 3
    };
    FrontPosition position;
    for (const auto& s : steps) {
        const int before = position.distance;
        EXPECT_EQ(takeFrontScan(scanAt(s.range, s.beams), cal, area, position), s.found) << s.range;
        EXPECT_EQ(position.distance, s.distance) << s.range;
        EXPECT_EQ(position.previousDistance, before) << s.range;
    }
}

} // namespace
