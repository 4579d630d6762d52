/*
 * Builds artificial profile lists and checks how mirrors are taken out of them. Trimming deletes
 * whole profiles at the vehicle's front, while the window filter and the small vehicle filter
 * leave the lists at full length and set the excluded flag. The sign of the distance step gives
 * the direction of travel and so the end to work from: falling distances put the front at the
 * start of the list, rising ones at its end.
 */
#include "engine/MirrorFilters.h"

#include "ProfileFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A cross-section of a body side wall at x plus a roof stretch across the lane centre:
// 6 wall points below 1000 mm and 11 roof points, all of them inside the centre band.
std::vector<std::pair<int, int>> body(int x) {
    // With 11 roof points in the band, a body profile is above the left side's limit of six, so
    // trimming stops there.
    auto xy = fixture::wall(x);
    for (int rx = -500; rx <= 500; rx += 100)
        xy.push_back({rx, 2500});
    return xy;
}

// Only a mirror at x plus `inner` points inside the centre band.
std::vector<std::pair<int, int>> mirrorWithInnerPoints(int x, int inner) {
    std::vector<std::pair<int, int>> xy{{x, 2000}, {x, 2100}};
    for (int i = 0; i < inner; ++i)
        xy.push_back({0, 1500 + 10 * i});
    return xy;
}

PassageData passageWithMeans() {
    PassageData p;
    // The centre lies midway between the two means, at x = 0, where the helpers above place their
    // inner points. Other means would shift the band away from those points.
    p.leftMeanExtreme = 1000;
    p.rightMeanExtreme = -1000; // centre 0
    return p;
}

TEST(TrimMirrors, runInRemovalOnlyForMoreThan100LeftProfiles) {
    for (int size : {100, 101}) {
        PassageData p = passageWithMeans();
        p.leftProfiles = fixture::run(true, size, 20000, -50, body(1000));
        // The step from 20000 to 20600 is 600 mm against the direction of travel. With 101
        // profiles the one before the jump goes, leaving 100 that begin at 20600; with 100 the
        // list stays as it was.
        p.leftProfiles[1].distance = 20600; // backed up by more than 500 mm after the first
        trimMirrors(p);
        if (size == 100) {
            EXPECT_EQ(p.leftProfiles.size(), 100u);
            EXPECT_EQ(p.leftProfiles.front().distance, 20000);
        } else {
            EXPECT_EQ(p.leftProfiles.size(), 100u);
            EXPECT_EQ(p.leftProfiles.front().distance, 20600);
        }
    }
}

TEST(TrimMirrors, leftProfilesWithAtMostSixInnerPointsAreDeleted) {
    struct Case {
        int inner;
        size_t remaining;
    } cases[] = {{6, 10}, {7, 13}, {0, 10}};
    for (const auto& c : cases) {
        PassageData p = passageWithMeans();
        p.leftProfiles = fixture::run(true, 3, 20000, -50, mirrorWithInnerPoints(1300, c.inner));
        // Three profiles 50 mm apart end at 19900, so the body starts at 19850 and the spacing
        // stays even across the join.
        auto rest = fixture::run(true, 10, 19850, -50, body(1000));
        p.leftProfiles.insert(p.leftProfiles.end(), rest.begin(), rest.end());
        trimMirrors(p);
        EXPECT_EQ(p.leftProfiles.size(), c.remaining) << c.inner << " inner points";
    }
}

TEST(TrimMirrors, trimsFromTheEndWhenTheVehicleMovesAway) {
    PassageData p = passageWithMeans();
    p.leftProfiles = fixture::run(true, 10, 10000, 50, body(1000));
    // Rising distances put the mirror at the back, at 10500 to 10600. Trimming from there must
    // leave the last body profile, at 10000 + 9 * 50 = 10450.
    auto mirrors = fixture::run(true, 3, 10500, 50, mirrorWithInnerPoints(1300, 2));
    p.leftProfiles.insert(p.leftProfiles.end(), mirrors.begin(), mirrors.end());
    trimMirrors(p);
    ASSERT_EQ(p.leftProfiles.size(), 10u);
    EXPECT_EQ(p.leftProfiles.back().distance, 10450);
}

TEST(TrimMirrors, rightSideStopsAtTheFirstPointInsideTheBand) {
    struct Case {
        std::vector<std::pair<int, int>> lead;
        size_t remaining;
    } cases[] = {
        {{{-1300, 2000}, {-1300, 2100}}, 10},            // mirror only: deleted
        {{{-1300, 2000}, {0, 2100}}, 13},                // one point inside the band stops it
        {{{-1300, 2000}, {-1300, 900}}, 13},             // one point too low stops it
        {{}, 10},                                        // no points: nothing stops the deletion
    };
    for (const auto& c : cases) {
        PassageData p = passageWithMeans();
        // All three leading profiles hold the same points, so they go or stay together: 10 or 13
        // remain. The left side's allowance of six inner points does not apply here.
        p.rightProfiles = fixture::run(false, 3, 20000, -50, c.lead);
        auto rest = fixture::run(false, 10, 19850, -50, body(-1000));
        p.rightProfiles.insert(p.rightProfiles.end(), rest.begin(), rest.end());
        trimMirrors(p);
        EXPECT_EQ(p.rightProfiles.size(), c.remaining) << c.lead.size();
    }
}

TEST(WindowFilter, marksTheMirrorProfilesNearTheFront) {
    for (bool isLeft : {true, false}) {
        PassageData p;
        const int side = isLeft ? 1 : -1;
        ProfileList list = fixture::run(isLeft, 100, 20000, -100, fixture::wall(1000 * side));
        for (int i = 5; i <= 9; ++i) {
            auto xy = fixture::wall(1000 * side);
            xy.push_back({1300 * side, 2000});
            // The profile is built anew from all its points, with its distance kept so that the
            // list stays evenly spaced.
            list[i] = fixture::profile(isLeft, list[i].distance, xy);
        }
        p.profiles(isLeft) = list;
        windowFilter(p, isLeft);
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(p.profiles(isLeft)[i].excluded, i >= 5 && i <= 9) << isLeft << " " << i;
    }
}

TEST(WindowFilter, worksBackwardsWithoutLeavingTheList) {
    PassageData p;
    // Distances rise here, so the front is at index 39 and the mirror at 32 to 35 lies a few
    // profiles in from it.
    ProfileList list = fixture::run(true, 40, 10000, 100, fixture::wall(1000));
    for (int i = 32; i <= 35; ++i) {
        auto xy = fixture::wall(1000);
        xy.push_back({1300, 2000});
        list[i] = fixture::profile(true, list[i].distance, xy);
    }
    p.leftProfiles = list;
    windowFilter(p, true);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(p.leftProfiles[i].excluded, i >= 32 && i <= 35) << i;

    for (int size : {1, 2, 3, 4, 5}) { // short lists must not look past either end
        PassageData small;
        small.leftProfiles = fixture::run(true, size, 10000, 100, fixture::wall(1000));
        windowFilter(small, true);
        small.leftProfiles = fixture::run(true, size, 10000, -100, fixture::wall(1000));
        windowFilter(small, true);
    }
}

TEST(SmallVehicleMirrors, excludesTheWidestWindowWithThreeProfilesEachSide) {
    PassageData p;
    p.leftProfiles = fixture::run(true, 60, 20000, -80, fixture::wall(900));
    // Four profiles stand out by 200 mm. The window from 9 to 13 holds all four and so does the
    // one from 10 to 14; the first wins, and three more on each side give 6 to 16. Taking the
    // later one would give 7 to 17.
    for (int i = 10; i <= 13; ++i) {
        auto xy = fixture::wall(900);
        xy.push_back({1100, 1000});
        p.leftProfiles[i] = fixture::profile(true, p.leftProfiles[i].distance, xy);
    }
    smallVehicleMirrors(p);
    // Windows span five profiles (320 mm of travel); the first widest starts at 9.
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(p.leftProfiles[i].excluded, i >= 6 && i <= 16) << i;
}

TEST(SmallVehicleMirrors, uniformWidthOrEmptyListsExcludeNothingWrongly) {
    PassageData p;
    // Both kinds of emptiness meet in one call: right profiles without points, and a left list
    // without profiles.
    p.rightProfiles = fixture::run(false, 30, 20000, -80, {});
    smallVehicleMirrors(p); // no widths at all: nothing to mark
    for (const auto& profile : p.rightProfiles)
        EXPECT_FALSE(profile.excluded);
    EXPECT_TRUE(p.leftProfiles.empty());
}

} // namespace
