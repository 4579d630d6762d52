#include "engine/Dimensions.h"

#include "ProfileFixture.h"

#include <gtest/gtest.h>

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

TEST(ProfileWidth, measuresFromTheLaneCentre) {
    EXPECT_EQ(profileWidth(fixture::profile(true, 0, {{900, 1}, {1100, 2}})), 1100);
    EXPECT_EQ(profileWidth(fixture::profile(false, 0, {{-900, 1}, {-1100, 2}})), 1100);
    // Points on the far side of the centre only: width from 0.
    EXPECT_EQ(profileWidth(fixture::profile(true, 0, {{-300, 1}})), 0);
    EXPECT_EQ(profileWidth(fixture::profile(false, 0, {})), 0);
}

} // namespace
