/*
 * Exercises the path from measured side profiles to the points drawn in the 3D view.
 * copiedProfiles joins the left and right lists with whole-number points, cloudReference gives the
 * middle distance, and cloudPoints turns each outline point into (x, y, distance minus reference).
 * The first tests call these functions directly on lists from passage and profileAt. The
 * SetProfiles tests go through GLWidget, which keeps its own copies, so the widget's result can be
 * fed back into the same functions.
 */
#include "view3d/GLWidget.h"
#include "view3d/OutlineCloud.h"

#include "ProfileBuilders.h"
#include "VectorMatchers.h"

#include <gtest/gtest.h>

namespace {

using view3d::cloudPoints;
using view3d::copiedProfiles;
using view3d::testing::Near;
using view3d::testing::passage;
using view3d::testing::profileAt;

// The threshold counts profiles: none and five give an empty vector, and the sixth brings out all
// six points, not just the newest.
TEST(CloudPoints, fiveOrSixProfiles_gridOnlyUntilSix) {
    EXPECT_TRUE(cloudPoints(passage(0, 1000, 100)).empty());
    EXPECT_TRUE(cloudPoints(passage(5, 1000, 100)).empty());
    EXPECT_EQ(cloudPoints(passage(6, 1000, 100)).size(), 6u);
}

// The reference is the middle of the first and last distance, (9000 + 1000) / 2 = 5000. The first
// profile therefore lands at z = 9000 - 5000 = 4000 and the ninth at -4000, which also shows that
// a falling distance needs no reordering.
TEST(CloudPoints, lanePositions9000DownTo1000_centredToZ4000DownToMinus4000) {
    const engine::ProfileList profiles = passage(9, 9000, -1000);
    EXPECT_FLOAT_EQ(view3d::cloudReference(profiles), 5000);
    const std::vector<QVector3D> points = cloudPoints(profiles);
    ASSERT_EQ(points.size(), 9u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float lane = 9000 - 1000 * float(i);
        EXPECT_THAT(points[i], Near(QVector3D(lane, 1000, 4000 - 1000 * float(i)))) << i;
    }
}

TEST(CloudPoints, oddSpan_referenceKeepsTheHalfMillimetre) {
    // Distances run from 1000 to 1005, so the middle is 2005 / 2 = 1002.5 and the first z is -2.5.
    // Integer division would give 1002 and -2.
    const engine::ProfileList profiles = passage(6, 1000, 1);
    EXPECT_FLOAT_EQ(view3d::cloudReference(profiles), 1002.5f);
    EXPECT_FLOAT_EQ(cloudPoints(profiles).front().z(), -2.5f);
}

TEST(CloudPoints, severalPointsPerProfile_oneScenePointEachInListOrder) {
    engine::ProfileList profiles = passage(6, 2000, 100);
    profiles[0].points = {{-900, 10}, {-800, 20}};
    // An emptied profile adds no point but still counts towards the six. Its distance of 2300 is
    // missing from the result, while the reference stays (2000 + 2500) / 2 = 2250.
    profiles[3].points.clear();
    const std::vector<QVector3D> points = cloudPoints(profiles);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_THAT(points[0], Near(QVector3D(-900, 10, -250)));
    EXPECT_THAT(points[1], Near(QVector3D(-800, 20, -250)));
    EXPECT_THAT(points[2], Near(QVector3D(2100, 1000, -150)));
    EXPECT_THAT(points[3], Near(QVector3D(2200, 1000, -50)));
    EXPECT_THAT(points[4], Near(QVector3D(2400, 1000, 150)));
}

TEST(CopiedProfiles, leftThenRight_keepsOrderScalarsAndTruncatesPointsTowardZero) {
    // Each scalar gets a value of its own, so a field left out of the copy or swapped with another
    // shows up below.
    engine::SideProfile left = profileAt(7000, {{12.9, 1500.99}, {-3.7, -0.2}}, true);
    left.excluded = true;
    left.timeStamp = 12.25;
    left.extremeX = -1300;
    left.maxHeight = 3900;
    left.meanHeight = 2500;
    left.valid = false;
    left.smoothedHeight = 3800;
    left.slope = 0.5f;
    const engine::SideProfile right = profileAt(6900, {{1250.5, 7.0}}, false);

    // The same right profile is passed twice and must come out twice: equal entries are not
    // merged.
    const engine::ProfileList copies = copiedProfiles({left}, {right, right});
    ASSERT_EQ(copies.size(), 3u);
    const engine::SideProfile& c = copies[0];
    EXPECT_TRUE(c.isLeft);
    EXPECT_TRUE(c.excluded);
    EXPECT_DOUBLE_EQ(c.timeStamp, 12.25);
    EXPECT_EQ(c.distance, 7000);
    EXPECT_EQ(c.extremeX, -1300);
    EXPECT_EQ(c.maxHeight, 3900);
    EXPECT_EQ(c.meanHeight, 2500);
    EXPECT_FALSE(c.valid);
    EXPECT_EQ(c.smoothedHeight, 3800);
    EXPECT_FLOAT_EQ(c.slope, 0.5f);
    ASSERT_EQ(c.points.size(), 2u);
    EXPECT_DOUBLE_EQ(c.points[0].x, 12);
    EXPECT_DOUBLE_EQ(c.points[0].y, 1500);
    // Truncation towards zero turns -3.7 into -3, where rounding down would give -4.
    EXPECT_DOUBLE_EQ(c.points[1].x, -3);
    EXPECT_DOUBLE_EQ(c.points[1].y, 0);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_FALSE(copies[i].isLeft) << i;
        EXPECT_EQ(copies[i].distance, 6900) << i;
        ASSERT_EQ(copies[i].points.size(), 1u) << i;
        EXPECT_DOUBLE_EQ(copies[i].points[0].x, 1250) << i;
    }
}

TEST(SetProfiles, engineListsChangedAfterwards_viewKeepsItsCopies) {
    GLWidget view;
    engine::ProfileList left = passage(3, 5000, -100);
    engine::ProfileList right = passage(3, 5000, -100);
    // The fraction shows when the copy was made: 77.8 becomes 77 inside setProfiles, and the later
    // change to 1 must not reach the view.
    right[0].points[0].x = 77.8;
    view.setProfiles(left, right);
    left.clear();
    right[0].points[0].x = 1;

    ASSERT_EQ(view.profiles().size(), 6u);
    // Index 3 is the first right profile, after the three left ones.
    EXPECT_DOUBLE_EQ(view.profiles()[3].points[0].x, 77);
    // Left and right together make the six a cloud needs; the middle spans first left to last
    // right.
    EXPECT_EQ(cloudPoints(view.profiles()).size(), 6u);
    // First left 5000 and last right 4800 give (5000 + 4800) / 2 = 4900.
    EXPECT_FLOAT_EQ(view3d::cloudReference(view.profiles()), 4900);
}

TEST(SetProfiles, secondPassageOrClear_replacesOrEmptiesTheCopies) {
    GLWidget view;
    view.setProfiles(passage(8, 1000, 100), passage(2, 1000, 100));
    // The second call leaves two profiles rather than twelve, and its empty right list also
    // removes the earlier right profiles.
    view.setProfiles(passage(2, 3000, 100), {});
    ASSERT_EQ(view.profiles().size(), 2u);
    EXPECT_EQ(view.profiles()[0].distance, 3000);
    view.clearProfiles();
    EXPECT_TRUE(view.profiles().empty());
}

} // namespace
