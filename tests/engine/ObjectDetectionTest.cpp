#include "engine/ObjectDetection.h"

#include "engine/Geometry.h"
#include "ScanFixture.h"

#include <gtest/gtest.h>

#include <climits>

using namespace engine;

namespace {

ScannerCalibration window(int start, int end) {
    auto cal = fixture::leftCalibration();
    cal.setEnd(end);
    cal.setStart(start);
    return cal;
}

// Beams on an arc of constant range, each a candidate exactly where wanted: the background is
// 500 mm beyond the range there and 500 mm short of it elsewhere.
struct ArcScan {
    ScannerCalibration cal;
    std::vector<ScanPoint> points;
    std::vector<int> background;

    ArcScan(int count, const std::vector<std::pair<int, int>>& candidateRuns) : cal(window(265, 265 + count)) {
        points = fixture::points(std::vector<std::uint16_t>(count, 3000));
        background.assign(count, 2500);
        for (auto [first, last] : candidateRuns)
            for (int i = first; i <= last; ++i)
                background[i] = 3500;
    }
    bool run(ObjectDetectionVariant variant = ObjectDetectionVariant::Record, int minCount = 0) {
        return detectSideObject(points, variant, minCount, true, cal, background);
    }
    bool object(int i) const { return points[i].isObject; }
};

TEST(SideObjectDetection, findsTheVanBodyAgainstTheGround) {
    const auto cal = fixture::leftCalibration();
    auto points = fixture::points(fixture::scan(true, cal, fixture::vanBody()));
    const auto background = fixture::background(true, cal);
    ASSERT_TRUE(detectSideObject(points, ObjectDetectionVariant::Live, 5, true, cal, background));
    EXPECT_GT(fixture::objectCount(points), 50);
    for (const auto& p : points) {
        if (!p.isObject)
            continue;
        // Every object beam lies on the body's outline (truncation costs at most 1 mm).
        EXPECT_LE(p.x, 1001);
        EXPECT_GE(p.y, 399);
        EXPECT_LE(p.y, 2601);
    }
    const SideProfile profile = profileFromObjectBeams(points, true);
    EXPECT_NEAR(profile.extremeX, 1000, 2);
    EXPECT_NEAR(profile.maxHeight, 2600, 2);
}

TEST(SideObjectDetection, candidateNeedsAtLeast101mmBeforeTheBackground) {
    // Ranges of 3000 mm; a recorded background may hold anything an int holds.
    struct Case {
        int background;
        bool candidates;
    } cases[] = {{3101, true}, {3100, false}, {3000, false}, {2950, false}, {INT_MIN, false}, {INT_MAX, true}};
    for (const auto& c : cases) {
        auto cal = window(300, 303);
        auto points = fixture::points({3000, 3000, 3000});
        std::vector<int> background(3, c.background);
        detectSideObject(points, ObjectDetectionVariant::Record, 0, true, cal, background);
        EXPECT_EQ(fixture::objectCount(points), c.candidates ? 3 : 0) << "background " << c.background;
    }
}

TEST(SideObjectDetection, neighbourTestOfFirstMiddleAndLastBeam) {
    // Three beams near 103 degrees at about 3000 mm: neighbours within ~19 mm pass.
    struct Case {
        std::vector<std::uint16_t> ranges;
        std::vector<bool> expected;
    } cases[] = {
        {{3000, 3000, 3000}, {true, true, true}},
        {{3000, 3010, 3000}, {true, true, true}},
        {{3000, 3030, 3000}, {false, true, false}}, // ends differ by more than their tolerance
        {{3000, 3000, 3500}, {true, true, false}},  // B still projects between A and C
    };
    for (const auto& c : cases) {
        auto cal = window(300, 303);
        auto points = fixture::points(c.ranges);
        std::vector<int> background(3, 5000);
        detectSideObject(points, ObjectDetectionVariant::Live, 0, true, cal, background);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(points[i].isObject, c.expected[i]) << "beam " << i << " of " << c.ranges[1]
                                                         << "/" << c.ranges[2];
    }
}

TEST(SideObjectDetection, liveVariantNeedsTheMinimumCountAndABackground) {
    auto cal = window(300, 303);
    std::vector<int> background(3, 5000);
    struct Case {
        int minCount;
        bool ready;
        bool seen;
    } cases[] = {{liveMinimumObjectBeams(1), true, true},  // lenient: 2 beams suffice
                 {liveMinimumObjectBeams(0), true, false}, // strict: 5 needed
                 {2, false, false}};                       // no background yet
    for (const auto& c : cases) {
        auto points = fixture::points({3000, 3000, 3000});
        EXPECT_EQ(detectSideObject(points, ObjectDetectionVariant::Live, c.minCount, true, cal,
                                   background, c.ready),
                  c.seen)
            << c.minCount << " " << c.ready;
    }
    auto points = fixture::points({3000, 3000, 3000});
    EXPECT_TRUE(detectSideObject(points, ObjectDetectionVariant::Record, 99, true, cal, background))
        << "the record variant has no minimum";
}

TEST(SideObjectDetection, smallClusterAtTheHighEndIsRemoved) {
    struct Case {
        int clusterFirst; // the small cluster runs from here to beam 99
        int mainLast;     // the main cluster runs from beam 30 to here
        bool kept;
    } cases[] = {
        {95, 79, false}, // 5 beams, 16 beams above the main cluster: noise
        {94, 78, true},  // 6 beams: kept
        {95, 81, true},  // 5 beams but only 14 beams apart: one cluster
    };
    for (const auto& c : cases) {
        ArcScan s(100, {{30, c.mainLast}, {c.clusterFirst, 99}});
        s.run();
        for (int i = c.clusterFirst; i <= 99; ++i)
            EXPECT_EQ(s.object(i), c.kept) << "beam " << i << " cluster from " << c.clusterFirst;
        EXPECT_TRUE(s.object(50));
    }
}

TEST(SideObjectDetection, spacingFilterDropsAnIsolatedBeam) {
    // Beam 5 lies below the cluster walk (beams 0..15 are never visited) and far from the rest.
    ArcScan s(100, {{4, 6}, {30, 70}});
    s.background[4] = s.background[6] = 2500; // only beam 5 of that run is a candidate...
    s.points[4].range = s.points[6].range = 3000;
    // ...and it passes the neighbour test on the smooth arc, so only its spacing removes it.
    ASSERT_TRUE(s.run());
    EXPECT_FALSE(s.object(5));
    EXPECT_GT(s.points[5].neighbourSpacing, 2 * s.points[50].neighbourSpacing);
    EXPECT_TRUE(s.object(50));
}

TEST(SideObjectDetection, surplusBeamsWithoutBackgroundTakeNoPart) {
    auto cal = window(300, 303);
    auto points = fixture::points({3000, 3000, 3000, 3000, 3000, 3000});
    std::vector<int> background(3, 5000);
    detectSideObject(points, ObjectDetectionVariant::Record, 0, true, cal, background);
    EXPECT_EQ(fixture::objectCount(points), 3);
    EXPECT_FALSE(points[5].isObject);
}

TEST(ProfileFromObjectBeams, extremesAndMeans) {
    std::vector<ScanPoint> points(4);
    points[0] = {0, true, 900, 1000, 0};
    points[1] = {0, true, 950, 2000, 0};
    points[2] = {0, false, 2000, 3000, 0}; // not an object beam
    points[3] = {0, true, 800, 1500, 0};
    const SideProfile left = profileFromObjectBeams(points, true);
    EXPECT_EQ(left.points.size(), 3u);
    EXPECT_EQ(left.extremeX, 950);
    EXPECT_EQ(left.maxHeight, 2000);
    EXPECT_EQ(left.meanHeight, 1500);
    const SideProfile right = profileFromObjectBeams(points, false);
    EXPECT_FALSE(right.isLeft);
    EXPECT_EQ(right.extremeX, 800);

    const SideProfile single = profileFromObjectBeams(std::span(points).first(1), true);
    EXPECT_EQ(single.meanHeight, 0) << "a mean needs two points";
    const SideProfile none = profileFromObjectBeams({}, false);
    EXPECT_EQ(none.extremeX, 9999);
    EXPECT_EQ(none.maxHeight, 0);
}

TEST(FrontObjectDetection, needsFilterNumBeamsAndReportsTheNearest) {
    FrontCalibration cal;
    cal.setEnd(490);
    cal.setStart(480);
    cal.filterNum = 3;
    const std::vector<int> area(10, 20000);
    struct Case {
        int runFirst, runLast; // beams at 10000 mm; the run's two ends fail their neighbour test
        bool found;
    } cases[] = {{3, 6, false}, {3, 7, true}, {0, 1, false}, {7, 9, false}};
    for (const auto& c : cases) {
        std::vector<std::uint16_t> ranges(10, 20000);
        for (int i = c.runFirst; i <= c.runLast; ++i)
            ranges[i] = 10000;
        const FrontDetection d = detectFrontObject(ranges, cal, area);
        EXPECT_EQ(d.found, c.found) << c.runFirst << ".." << c.runLast;
        if (d.found) {
            int nearest = 99999;
            for (int i = c.runFirst + 1; i < c.runLast; ++i)
                nearest = std::min(nearest, frontHorizontalDistance(cal, i, 10000));
            EXPECT_EQ(d.nearestDistance, nearest);
        }
    }
    EXPECT_FALSE(detectFrontObject(std::vector<std::uint16_t>(10, 100), cal, {}).found)
        << "no watch area, no vehicle";
}

} // namespace
