/*
 * Checks how the scanner link state is worked out and what it means for a passage. The watch turns
 * the times of connecting, of the end of the start sequence and of readable scans into a state;
 * the tracker holds the current state and counts the drops out of Up. Samples of state and drop
 * count, taken as a passage begins and ends, then tell which scanner was not up in between. Times
 * are plain seconds handed in, so the tests run without waiting.
 */
#include "engine/LinkState.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace engine;

namespace {

TEST(ReconnectPause, startsAtOneSecondAndGrowsToTenAtMost) {
    // The pause doubles per attempt: attempt 3 gives 8000 ms, and attempt 4 would give 16000 but
    // is held at 10000. Attempt 1000 must not overflow on the way to that limit, and -1 counts as
    // attempt 0.
    const std::vector<std::pair<int, int>> cases{{0, 1000}, {1, 2000}, {2, 4000}, {3, 8000},
                                                 {4, 10000}, {5, 10000}, {1000, 10000}, {-1, 1000}};
    for (const auto& [attempt, ms] : cases)
        EXPECT_EQ(reconnectPauseMs(attempt), ms) << "attempt " << attempt;
}

// What the watch says at `at` s after a connection at 0, given when the start sequence ended and
// when readable scans came.
struct WatchCase {
    const char* name;
    std::optional<double> started;
    std::vector<double> readable;
    double at;
    LinkState expected;
};

TEST(TelegramWatch, upOnlyWhileReadableScansCome) {
    const std::vector<WatchCase> cases{
        {"start sequence still running, long after connecting", std::nullopt, {}, 10.0, LinkState::Connected},
        {"started, no scan yet, within 3 s of connecting", 2.7, {}, 2.9, LinkState::Connected},
        {"started, no scan 3 s after connecting", 2.7, {}, 3.3, LinkState::Unreadable},
        {"a slow start gets half a second for its first scan", 4.0, {}, 4.4, LinkState::Connected},
        {"a slow start without a scan half a second later", 4.0, {}, 4.6, LinkState::Unreadable},
        {"first readable scan", 2.7, {2.75}, 2.8, LinkState::Up},
        {"readable scans keep it up", 2.7, {2.75, 5.0, 7.9}, 10.8, LinkState::Up},
        {"no readable scan for more than 3 s", 2.7, {2.75, 5.0}, 8.1, LinkState::Unreadable},
        {"readable again after a silence", 2.7, {2.75, 9.0}, 9.1, LinkState::Up},
    };
    for (const WatchCase& c : cases) {
        TelegramWatch watch;
        // Connecting at 100 instead of 0 shows that the watch measures from the connection, not
        // from zero.
        watch.connected(100.0);
        if (c.started)
            watch.started(100.0 + *c.started);
        for (double t : c.readable)
            watch.readable(100.0 + t);
        EXPECT_EQ(watch.state(100.0 + c.at), c.expected) << c.name;
    }
}

TEST(TelegramWatch, aNewConnectionForgetsTheOldScans) {
    TelegramWatch watch;
    watch.connected(0);
    watch.started(2.7);
    watch.readable(3.0);
    ASSERT_EQ(watch.state(3.1), LinkState::Up);
    // Had the scan at 3.0 been kept, it would be 17.1 s old at 20.1 and the state could not be
    // Connected.
    watch.connected(20.0);
    EXPECT_EQ(watch.state(20.1), LinkState::Connected);
    watch.started(22.7);
    EXPECT_EQ(watch.state(23.5), LinkState::Unreadable);
}

TEST(LinkTracker, leavingUpCountsOneDropEachTime) {
    LinkTracker link;
    EXPECT_EQ(link.state(), LinkState::Down);
    EXPECT_TRUE(link.set(LinkState::Connected));
    EXPECT_TRUE(link.set(LinkState::Up));
    EXPECT_FALSE(link.set(LinkState::Up)) << "no change, nothing to report";
    EXPECT_EQ(link.sample().drops, 0u);
    EXPECT_TRUE(link.sample().up);
    // Up to Retrying is the first drop and Up to Unreadable the second; the steps by way of
    // Connected add none.
    link.set(LinkState::Retrying);
    link.set(LinkState::Connected);
    link.set(LinkState::Up);
    link.set(LinkState::Unreadable);
    EXPECT_EQ(link.sample().drops, 2u);
    EXPECT_FALSE(link.sample().up);
}

struct CoverageCase {
    const char* name;
    LaneLinks start;
    LaneLinks end;
    NeededScanners needed;
    std::optional<LaneScanner> expected;
};

TEST(ScannerNotUpThroughout, namesTheFirstNeededScannerThatWasNotUp) {
    // Being up at both ends is not enough: a drop count going from 3 to 4 reveals a drop in
    // between.
    const LinkSample up{true, 3}, down{false, 4}, upAgain{true, 4};
    const NeededScanners all{true, true, true}, sides{true, true, false};
    const std::vector<CoverageCase> cases{
        {"all up throughout", {up, up, up}, {up, up, up}, all, std::nullopt},
        {"left down as the passage began", {down, up, up}, {upAgain, up, up}, all, LaneScanner::Left},
        {"right dropped and came back during it", {up, up, up}, {up, upAgain, up}, all, LaneScanner::Right},
        {"front down as it ended", {up, up, up}, {up, up, down}, all, LaneScanner::Front},
        {"front not needed (pin sensor)", {up, up, down}, {up, up, down}, sides, std::nullopt},
        {"left first when several dropped", {up, up, up}, {upAgain, down, down}, all, LaneScanner::Left},
    };
    for (const CoverageCase& c : cases)
        EXPECT_EQ(scannerNotUpThroughout(c.start, c.end, c.needed), c.expected) << c.name;
}

} // namespace
