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

TEST(ProfileWidth, measuresFromTheLaneCentre) {
    EXPECT_EQ(profileWidth(fixture::profile(true, 0, {{900, 1}, {1100, 2}})), 1100);
    EXPECT_EQ(profileWidth(fixture::profile(false, 0, {{-900, 1}, {-1100, 2}})), 1100);
    // Points on the far side of the centre only: width from 0.
    EXPECT_EQ(profileWidth(fixture::profile(true, 0, {{-300, 1}})), 0);
    EXPECT_EQ(profileWidth(fixture::profile(false, 0, {})), 0);
}

} // namespace
