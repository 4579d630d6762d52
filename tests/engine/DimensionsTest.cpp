#include "engine/Dimensions.h"

#include "ProfileFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

using namespace engine;

namespace {

PassageData vanPassage() {
    PassageData p;
    p.leftProfiles = fixture::run(true, 50, 20000, -100, fixture::wall(1200, 2600));
    p.rightProfiles = fixture::run(false, 50, 20000, -100, fixture::wall(-1250, 2600));
    return p;
}

TEST(ComputeDimensions, widthHeightAndLengthOfAPassage) {
    PassageData p = vanPassage();
    // A mirror profile that the filters excluded and a very tall excluded profile.
    auto mirror = fixture::wall(1500, 3100);
    p.leftProfiles[3] = fixture::profile(true, p.leftProfiles[3].distance, mirror);
    p.leftProfiles[3].excluded = true;

    int pictureCalls = 0;
    computeDimensions(p, 21000, DimensionVariant::Standard, [&](const PassageData& seen) {
        ++pictureCalls;
        EXPECT_EQ(seen.width, 2450) << "pictures are drawn after the dimensions";
    });
    EXPECT_FLOAT_EQ(p.width, 1200 + 1250);  // the excluded mirror takes no part in the width
    EXPECT_FLOAT_EQ(p.height, 3100);        // but its points count for the height
    EXPECT_FLOAT_EQ(p.length, 4900);        // 20000 - 15100
    EXPECT_FLOAT_EQ(p.diagnosticLength, 4900);
    EXPECT_EQ(p.absoluteLength, 21000 - 15100);
    EXPECT_EQ(pictureCalls, 1);
    EXPECT_TRUE(std::regex_match(p.imageName, std::regex(R"(\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\})")))
        << p.imageName;
}

TEST(ComputeDimensions, eachPassageGetsANewImageName) {
    PassageData a = vanPassage();
    PassageData b = vanPassage();
    computeDimensions(a, 30000, DimensionVariant::Standard);
    computeDimensions(b, 30000, DimensionVariant::Standard);
    EXPECT_NE(a.imageName, b.imageName);
}

TEST(ComputeDimensions, emptyListsGiveZeroWidthAndHeightAndLength30000) {
    PassageData p;
    p.diagnosticLength = 123;
    computeDimensions(p, 30000, DimensionVariant::Standard);
    EXPECT_FLOAT_EQ(p.width, 0);
    EXPECT_FLOAT_EQ(p.height, 0);
    EXPECT_FLOAT_EQ(p.length, -30000); // reported as 30000
    EXPECT_FLOAT_EQ(p.diagnosticLength, 123);
    EXPECT_EQ(p.absoluteLength, 30000 - 99999);
}

TEST(ComputeDimensions, absoluteLengthIgnoresZeroDistances) {
    PassageData p = vanPassage();
    p.rightProfiles.back().distance = 0;
    computeDimensions(p, 21000, DimensionVariant::Standard);
    EXPECT_EQ(p.absoluteLength, 21000 - 15200);
}

TEST(ComputeDimensions, rearHalfVariantTakesWidthOnlyBehindTheMiddle) {
    PassageData p = vanPassage();
    // A wide cab at the front (first half of the travel on both sides).
    for (int i = 0; i < 10; ++i) {
        p.leftProfiles[i] = fixture::profile(true, p.leftProfiles[i].distance, fixture::wall(1300));
        p.rightProfiles[i] = fixture::profile(false, p.rightProfiles[i].distance, fixture::wall(-1300));
    }
    PassageData standard = p;
    computeDimensions(standard, 21000, DimensionVariant::Standard);
    EXPECT_FLOAT_EQ(standard.width, 2600);
    computeDimensions(p, 21000, DimensionVariant::RearHalf);
    EXPECT_FLOAT_EQ(p.width, 2450);
}

TEST(ConfirmedMaximum, aValueStandsWhenANeighbourReachesIt) {
    struct Case {
        std::vector<int> values;
        int confirmed;
    } cases[] = {
        {{}, 0},
        {{7}, 7},
        {{1000, 1000, 1040, 1000, 1000}, 1000}, // one profile's noisy extreme: dropped
        {{1000, 1200, 1200, 1000}, 1200},       // a part seen in two scans: kept
        {{1300, 1000, 1000}, 1000},             // at the end a value needs its one neighbour
        {{1000, 1300, 1300}, 1300},
    };
    for (const auto& c : cases)
        EXPECT_EQ(confirmedMaximum(c.values), c.confirmed) << ::testing::PrintToString(c.values);
}

TEST(ComputeDimensions, confirmedExtremesDropALoneSpikeAndKeepAMirror) {
    struct Case {
        OutlineExtreme extreme;
        float width;
        float height;
    } cases[] = {{OutlineExtreme::Highest, 1260 + 1250, 2640},
                 {OutlineExtreme::ConfirmedByNeighbours, 1200 + 1250, 2600}};
    for (const auto& c : cases) {
        PassageData p = vanPassage();
        // A lone noisy point: 60 mm out and 40 mm up in one scan only.
        p.leftProfiles[10].points.push_back({1260, 2640});
        computeDimensions(p, 21000, DimensionVariant::Standard, {}, c.extreme);
        EXPECT_FLOAT_EQ(p.width, c.width);
        EXPECT_FLOAT_EQ(p.height, c.height);
    }
    // A mirror seen in three consecutive scans counts either way.
    PassageData p = vanPassage();
    for (int i = 20; i < 23; ++i)
        p.leftProfiles[i].points.push_back({1450, 2000});
    computeDimensions(p, 21000, DimensionVariant::Standard, {}, OutlineExtreme::ConfirmedByNeighbours);
    EXPECT_FLOAT_EQ(p.width, 1450 + 1250);
}

// Lane positions of a side list, one per scan.
ProfileList travel(bool isLeft, const std::vector<int>& distances) {
    ProfileList list;
    for (int d : distances)
        list.push_back(fixture::profile(isLeft, d, fixture::wall(isLeft ? 1200 : -1200, 2600)));
    return list;
}

std::vector<int> steady(int count, int start, int step) {
    std::vector<int> d;
    for (int i = 0; i < count; ++i)
        d.push_back(start + i * step);
    return d;
}

TEST(ComputeDimensions, fittedEdgesAddTheMissingScanAndIgnoreStrayPositions) {
    std::vector<int> noisy = steady(100, 20000, -40);
    for (size_t i = 0; i < noisy.size(); ++i)
        noisy[i] += (i % 2 == 0) ? 12 : -12; // the worst pattern for a least-squares line
    std::vector<int> strays = steady(100, 20000, -40);
    strays[0] += 550; // the front scanner caught something else for a scan
    strays[95] -= 400;
    std::vector<int> stopsAtTheEnd = steady(80, 20000, -40);
    stopsAtTheEnd.insert(stopsAtTheEnd.end(), 20, stopsAtTheEnd.back());
    struct Case {
        const char* what;
        std::vector<int> distances;
        float plain;
        float fitted;
        float tolerance;
    } cases[] = {
        {"steady, 40 mm a scan", steady(100, 20000, -40), 3960, 4000, 0.01f},
        {"driving away from the front scanner", steady(100, 6000, 40), -3960, -4000, 0.01f},
        {"noisy positions", noisy, 3960 + 24, 4000, 2},
        {"a stray position at each end", strays, 3960 + 550, 4000, 2},
        // Standing still at the end: the rear end had all the time to come out of the plane, so
        // only the front end gains half a scan.
        {"stops with the rear in the plane", stopsAtTheEnd, 79 * 40, 79 * 40 + 20, 0.01f},
        {"two profiles", {1000, 960}, 40, 80, 0.01f},
        {"one profile", {1000}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (LengthEnds ends : {LengthEnds::OuterProfiles, LengthEnds::FittedEdges}) {
            PassageData p;
            p.leftProfiles = travel(true, c.distances);
            computeDimensions(p, 21000, DimensionVariant::Standard, {}, OutlineExtreme::Highest, ends);
            if (ends == LengthEnds::OuterProfiles)
                EXPECT_FLOAT_EQ(p.length, c.plain);
            else
                EXPECT_NEAR(p.length, c.fitted, c.tolerance);
            // The diagnostic figure stays the span of the left profiles.
            EXPECT_FLOAT_EQ(p.diagnosticLength, std::abs(c.distances.front() - c.distances.back()));
        }
    }
}

TEST(ComputeDimensions, fittedEdgesMoveTheAbsoluteLengthToTheRearEnd) {
    struct Case {
        const char* what;
        std::vector<int> right;
        int plain;
        int fitted;
    } cases[] = {
        {"rear last (towards the front scanner)", steady(100, 10000, -40), 21000 - 6040, 21000 - 6020},
        {"rear first (away from it)", steady(100, 6040, 40), 21000 - 6040, 21000 - 6020},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PassageData p;
        p.rightProfiles = travel(false, c.right);
        computeDimensions(p, 21000, DimensionVariant::Standard);
        EXPECT_EQ(p.absoluteLength, c.plain);
        computeDimensions(p, 21000, DimensionVariant::Standard, {}, OutlineExtreme::Highest,
                          LengthEnds::FittedEdges);
        EXPECT_EQ(p.absoluteLength, c.fitted);
    }
}

// A side list of a vehicle driving at 1 m/s towards the front scanner (lane position 20000 mm at
// 0 s), its front crossing the side plane at `front` s and its rear 4 s later: the profiles of a
// scanner scanning every 40 ms from `phase` s on, each with its lane position at its own time.
ProfileList scanned(bool isLeft, double phase, double front, double rearAfter = 4.0) {
    ProfileList list;
    for (int k = 0; k < 200; ++k) {
        const double t = phase + 0.04 * k;
        if (t < front || t > front + rearAfter)
            continue;
        SideProfile p = fixture::profile(isLeft, static_cast<int>(std::lround(20000 - 1000 * t)),
                                         fixture::wall(isLeft ? 1200 : -1200, 2600));
        p.timeStamp = t;
        list.push_back(p);
    }
    return list;
}

TEST(ComputeDimensions, bracketedCrossingsNarrowEachEndWithBothSides) {
    struct Case {
        const char* what;
        double leftPhase, rightPhase, front;
        int dropRightFirst; // profiles the right side missed at the front
        bool rightTimes;    // false: the right record's time stamps are all 0 (damaged)
        float bound;        // mm, the worst the length may be off
    } cases[] = {
        // In phase the sides bracket alike: each end within half a scan (20 mm).
        {"in phase", 0.0, 0.0, 0.013, 0, true, 2 * 20 + 1},
        // Half a scan apart the overlaps are half a scan: each end within a quarter (10 mm).
        {"half a scan apart", 0.0, 0.02, 0.013, 0, true, 2 * 10 + 1},
        {"half a scan apart, other moment", 0.0, 0.02, 0.031, 0, true, 2 * 10 + 1},
        {"a quarter apart", 0.01, 0.0, 0.005, 0, true, 2 * 15 + 1},
        // The right side missed its first two scans: its bracket lies after the left one's and
        // does not count.
        {"one side missed the front", 0.0, 0.02, 0.013, 2, true, 2 * 20 + 1},
        {"one side without time stamps", 0.0, 0.02, 0.013, 0, false, 2 * 20 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PassageData p;
        p.leftProfiles = scanned(true, c.leftPhase, c.front);
        p.rightProfiles = scanned(false, c.rightPhase, c.front);
        p.rightProfiles.erase(p.rightProfiles.begin(), p.rightProfiles.begin() + c.dropRightFirst);
        if (!c.rightTimes)
            for (SideProfile& profile : p.rightProfiles)
                profile.timeStamp = 0;
        computeDimensions(p, 21000, DimensionVariant::Standard, {}, OutlineExtreme::Highest,
                          LengthEnds::BracketedCrossings);
        EXPECT_NEAR(p.length, 4000, c.bound);
        // The rear crossed at 20000 - 1000 * (front + 4) mm.
        EXPECT_NEAR(p.absoluteLength, 21000 - (20000 - 1000 * (c.front + 4)), c.bound / 2);
    }
}

TEST(ComputeDimensions, bracketedCrossingsWithOneSideOrNoTimes) {
    // The right record alone: its own brackets, each end within half a scan.
    PassageData p;
    p.rightProfiles = scanned(false, 0.0, 0.013);
    computeDimensions(p, 21000, DimensionVariant::Standard, {}, OutlineExtreme::Highest,
                      LengthEnds::BracketedCrossings);
    EXPECT_NEAR(p.length, 4000, 41);
    // No time stamps on either side: the fitted ends of the left profiles, half a scan beyond
    // each outer one.
    PassageData q;
    q.leftProfiles = scanned(true, 0.0, 0.013);
    q.rightProfiles = scanned(false, 0.02, 0.013);
    for (ProfileList* list : {&q.leftProfiles, &q.rightProfiles})
        for (SideProfile& profile : *list)
            profile.timeStamp = 0;
    EXPECT_FALSE(bracketedCrossings(q.leftProfiles, q.rightProfiles));
    computeDimensions(q, 21000, DimensionVariant::Standard, {}, OutlineExtreme::Highest,
                      LengthEnds::BracketedCrossings);
    EXPECT_NEAR(q.length, fittedEdgePosition(q.leftProfiles, true) - fittedEdgePosition(q.leftProfiles, false), 0.01);
}

// Range noise on a wall and a roof: x = 1200 and y = 2600 each off by a fixed pattern of up to
// 16 mm that thins out away from 0, as a scanner's noise scatters them.
std::vector<std::pair<int, int>> noisyBox(int i, int wallX = 1200) {
    static const int noise[] = {0, 16, -3, 7, 0, -12, 3, -7, 0, 3, -16, 7, -3, 0, 12, -7, 3, -3};
    std::vector<std::pair<int, int>> xy;
    int n = i;
    for (int y = 500; y <= 2500; y += 100)
        xy.push_back({wallX + noise[n++ % 18], y});
    for (int x = 0; x < wallX; x += 50)
        xy.push_back({x, 2600 + noise[n++ % 18]});
    return xy;
}

TEST(ComputeDimensions, bandOfPointsTakesTheSurfaceNotItsNoise) {
    struct Case {
        const char* what;
        OutlineExtreme extreme;
        float width;
        float height;
        float tolerance;
    } cases[] = {
        {"highest single point", OutlineExtreme::Highest, 1216 + 1250, 2616, 0},
        {"band of points", OutlineExtreme::BandOfPoints, 1200 + 1250, 2600, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PassageData p = vanPassage();
        for (int i = 0; i < static_cast<int>(p.leftProfiles.size()); ++i)
            p.leftProfiles[static_cast<size_t>(i)].points.clear();
        for (int i = 0; i < static_cast<int>(p.leftProfiles.size()); ++i)
            for (auto [x, y] : noisyBox(i))
                p.leftProfiles[static_cast<size_t>(i)].points.push_back({static_cast<double>(x), static_cast<double>(y)});
        computeDimensions(p, 21000, DimensionVariant::Standard, {}, c.extreme);
        EXPECT_NEAR(p.width, c.width, c.tolerance);
        EXPECT_NEAR(p.height, c.height, c.tolerance);
    }
}

TEST(ComputeDimensions, bandOfPointsKeepsAThinPartAndDropsALonePoint) {
    PassageData p = vanPassage(); // walls at 1200 and -1250, 2600 high
    // The few points of a car's flank beside the shoulder above it, which turns inwards within
    // the band: the flank's place counts.
    for (SideProfile& profile : p.leftProfiles) {
        profile.points = {{1200, 500}, {1200, 600}, {1199, 700}, {1200, 800}, {1185, 830}, {1160, 835}, {1150, 900}};
    }
    // A lone point 40 mm out in one scan, and a mirror 250 mm out seen in three scans.
    p.leftProfiles[10].points.push_back({1240, 2000});
    for (int i = 20; i < 23; ++i)
        p.leftProfiles[static_cast<size_t>(i)].points.push_back({1450, 2000});
    computeDimensions(p, 21000, DimensionVariant::Standard, {}, OutlineExtreme::BandOfPoints);
    EXPECT_FLOAT_EQ(p.width, 1450 + 1250);
    for (int i = 20; i < 23; ++i)
        p.leftProfiles[static_cast<size_t>(i)].points.pop_back();
    computeDimensions(p, 21000, DimensionVariant::Standard, {}, OutlineExtreme::BandOfPoints);
    EXPECT_FLOAT_EQ(p.width, 1200 + 1250);
}

TEST(ProfileWidth, measuresFromTheLaneCentre) {
    EXPECT_EQ(profileWidth(fixture::profile(true, 0, {{900, 1}, {1100, 2}})), 1100);
    EXPECT_EQ(profileWidth(fixture::profile(false, 0, {{-900, 1}, {-1100, 2}})), 1100);
    // Points on the far side of the centre only: width from 0.
    EXPECT_EQ(profileWidth(fixture::profile(true, 0, {{-300, 1}})), 0);
    EXPECT_EQ(profileWidth(fixture::profile(false, 0, {})), 0);
}

} // namespace
