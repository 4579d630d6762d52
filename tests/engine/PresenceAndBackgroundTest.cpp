/*
 * Pins down by scan counts when a vehicle counts as present and when the averaged background is
 * complete. PresenceTracker keeps a window of object flags per side, fed by update(isLeft,
 * object); it reports a rising edge on the first flag and a falling edge once neither window holds
 * one. BackgroundAccumulator takes whole scans after allocate() has set the number of beams, skips
 * a first scan with a missing echo, and completes on the call after 250 counted scans.
 */
#include "engine/BackgroundAccumulator.h"
#include "engine/Presence.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using Edge = PresenceTracker::Edge;

TEST(PresenceTracker, vehicleLeavesAfter29EmptyScansOnBothSides) {
    PresenceTracker presence;
    EXPECT_EQ(presence.update(true, true), Edge::Rising);
    EXPECT_EQ(presence.update(false, false), Edge::None);
    for (int scan = 1; scan <= 28; ++scan) {
        EXPECT_EQ(presence.update(true, false), Edge::None) << scan;
        EXPECT_EQ(presence.update(false, false), Edge::None) << scan;
    }
    EXPECT_TRUE(presence.isPresent());
    // The flag from the first update and 28 empty scans make 29 entries on the left; this 29th
    // empty scan pushes the flag out. The right window never held one, so presence ends here.
    EXPECT_EQ(presence.update(true, false), Edge::Falling);
    EXPECT_FALSE(presence.isPresent());
    EXPECT_TRUE(presence.wasPresent());
}

TEST(PresenceTracker, aFlagInOnlyOneWindowKeepsTheVehiclePresent) {
    PresenceTracker presence;
    presence.update(false, true);
    for (int scan = 0; scan < 100; ++scan)
        presence.update(true, false);
    EXPECT_TRUE(presence.window(true).size() <= 29u);
    EXPECT_TRUE(presence.isPresent()) << "the right window still holds its flag";
    presence.update(false, true);
    EXPECT_TRUE(presence.isPresent());
}

TEST(PresenceTracker, resetAndReplayPresence) {
    PresenceTracker presence;
    presence.update(true, true);
    presence.reset();
    EXPECT_FALSE(presence.isPresent());
    EXPECT_TRUE(presence.window(true).empty());
    // The first argument is the current state, the second the previous one.
    presence.setPresence(false, true);
    EXPECT_TRUE(presence.wasPresent());
    EXPECT_FALSE(presence.isPresent());
}

TEST(BackgroundAccumulator, averages250ScansAndCompletesOnThe251st) {
    BackgroundAccumulator bg;
    bg.allocate(3);
    for (int scan = 0; scan < 250; ++scan) {
        const std::uint16_t ranges[] = {4000, static_cast<std::uint16_t>(scan % 2 ? 5001 : 4999), 6000};
        ASSERT_FALSE(bg.addScan(ranges)) << scan;
    }
    const std::uint16_t last[] = {1, 1, 1}; // the completing call adds nothing
    // Had these ones been averaged in, the first beam would come out at (250 * 4000 + 1) / 251 =
    // 3984 instead of 4000.
    EXPECT_TRUE(bg.addScan(last));
    EXPECT_TRUE(bg.isReady());
    EXPECT_EQ(bg.ranges(), (std::vector<int>{4000, 5000, 6000}));
    EXPECT_TRUE(bg.addScan(last)) << "a ready background reports completion at once";
}

TEST(BackgroundAccumulator, missingEchoes) {
    BackgroundAccumulator bg;
    bg.allocate(2);
    const std::uint16_t noEcho[] = {4000, 20000};
    EXPECT_FALSE(bg.addScan(noEcho));
    EXPECT_EQ(bg.scans(), 0) << "a first scan with a missing echo does not count";
    EXPECT_EQ(bg.ranges(), (std::vector<int>{0, 0}));

    const std::uint16_t full[] = {4000, 3000};
    for (int scan = 0; scan < 249; ++scan)
        bg.addScan(scan == 100 ? std::span<const std::uint16_t>(noEcho) : std::span<const std::uint16_t>(full));
    // The 20000 averaged in as it stands would give (249 * 3000 + 20000) / 250 = 3068. The scan
    // holding it still counts: were it skipped, this would be the 249th and the next call would
    // return false.
    ASSERT_FALSE(bg.addScan(full)); // the 250th counted scan
    ASSERT_TRUE(bg.addScan(full));
    // The no-echo beam of a later scan took the mean of the scans before it.
    EXPECT_EQ(bg.ranges(), (std::vector<int>{4000, 3000}));
}

TEST(BackgroundAccumulator, aBeamThatNeverEchoesStallsTheBackgroundAndIsNamed) {
    BackgroundAccumulator bg;
    bg.allocate(4);
    const std::uint16_t blind[] = {4000, 20000, 4100, 65535};
    for (int scan = 0; scan < 1000; ++scan)
        ASSERT_FALSE(bg.addScan(blind)) << scan;
    EXPECT_EQ(bg.scans(), 0) << "every scan is a first scan with a missing echo";
    EXPECT_EQ(bg.silentBeams(), (std::vector<int>{1, 3}));
    // One echo of beam 1, and only beam 3 is left silent; a restart forgets what was seen.
    const std::uint16_t once[] = {4000, 3000, 4100, 65535};
    bg.addScan(once);
    EXPECT_EQ(bg.silentBeams(), (std::vector<int>{3}));
    bg.restart();
    EXPECT_EQ(bg.silentBeams(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(BackgroundAccumulator, notAllocatedIsNeverComplete) {
    BackgroundAccumulator bg;
    const std::uint16_t ranges[] = {1};
    EXPECT_FALSE(bg.addScan(ranges));
    bg.assign({5, 6});
    EXPECT_TRUE(bg.isReady());
}

} // namespace
