#include "engine/ScanClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

using engine::ScanClock;

namespace {

constexpr double kPeriod = ScanClock::kScanPeriod;
constexpr double kStep = kPeriod * ScanClock::kCatchUp; // how far the clock catches up per scan

// A scanner whose scan n is taken at start + n * period * (1 + rateError), read after the
// delay the pattern gives it.
struct Pattern {
    std::string name;
    double rateErrorPpm;
    std::function<double(int)> delay; // s, of scan n
    double tolerance;                 // s, of the taken moment against the true one plus 1 ms
};

TEST(ScanClock, takenMomentsDoNotFollowShortDelays) {
    const Pattern patterns[] = {
        {"steady 1 ms", 0, [](int) { return 0.001; }, 1e-9},
        // The receiving thread not scheduled for a quarter of a second: seven scans come in a
        // bunch after it, read up to 280 ms late (390 mm of travel at 1.39 m/s).
        {"a stall", 0, [](int n) { return n >= 300 && n < 307 ? 0.001 + 0.04 * (307 - n) : 0.001; },
         7 * kStep + 1e-9},
        // Every other scan read together with the next one, 40 ms late.
        {"read in pairs", 0, [](int n) { return n % 2 == 0 ? 0.041 : 0.001; }, kStep + 1e-9},
        // Up to a scan late, one scan in ten on time.
        {"jitter up to a scan", 0,
         [](int n) { return n % 10 == 0 ? 0.001 : 0.001 + 0.04 * std::fmod(n * 0.618034, 1.0); },
         9 * kStep + 1e-9},
        // The scanner's own pace, not the nominal one.
        {"slow quartz", 100, [](int) { return 0.001; }, 1e-9},
        {"fast quartz", -100, [](int) { return 0.001; }, 1e-9},
    };
    for (const Pattern& p : patterns) {
        ScanClock clock;
        double worst = 0;
        double worstArrival = 0;
        for (int n = 1; n <= 600; ++n) {
            const double moment = 100.0 + n * kPeriod * (1 + p.rateErrorPpm * 1e-6);
            const double arrival = moment + p.delay(n);
            const double taken = clock.taken(n, arrival);
            ASSERT_LE(taken, arrival) << p.name << " scan " << n;
            // Until the first scan that comes through at once the clock has nothing better.
            if (n > 10)
                worst = std::max(worst, std::abs(taken - (moment + 0.001)));
            worstArrival = std::max(worstArrival, arrival - (moment + 0.001));
        }
        EXPECT_LE(worst, p.tolerance)
            << p.name << " (arrivals up to " << worstArrival * 1000 << " ms late)";
    }
}

TEST(ScanClock, aLastingDelayIsCaughtUpWithAtItsPace) {
    // From scan 100 on every scan arrives 100 ms later (the lane's clock fell behind, or the
    // link got slower): the clock catches up by kCatchUp of a period per scan and then follows.
    ScanClock clock;
    for (int n = 1; n <= 200; ++n) {
        const double arrival = n * kPeriod + (n >= 100 ? 0.1 : 0);
        const double expected =
            n < 100 ? arrival : std::min(arrival, 99 * kPeriod + (n - 99) * (kPeriod + kStep));
        EXPECT_NEAR(clock.taken(n, arrival), expected, 1e-9) << n;
    }
}

// A scanner of another pace (a SICK LMS set to 50 Hz tells so in its telegrams) is placed on
// its own period: scans read in pairs, every other one a scan late.
TEST(ScanClock, aScannerOfAnotherPaceIsPlacedOnItsOwnPeriod) {
    constexpr double period = 0.02;
    ScanClock clock;
    double worst = 0;
    for (int n = 1; n <= 200; ++n) {
        const double moment = 50.0 + n * period;
        const double arrival = moment + (n % 2 == 0 ? period : 0) + 0.001;
        const double taken = clock.taken(n, arrival, period);
        ASSERT_LE(taken, arrival) << n;
        if (n > 1)
            worst = std::max(worst, std::abs(taken - (moment + 0.001)));
    }
    EXPECT_LE(worst, period * ScanClock::kCatchUp + 1e-9) << "a late scan is placed a period after the one before";
}

TEST(ScanClock, scansNotSentStillCountAndARestartStartsAfresh) {
    ScanClock clock;
    EXPECT_DOUBLE_EQ(clock.taken(10, 5.0), 5.0) << "the first scan: its arrival is all there is";
    // Scans 11 to 14 were taken but not sent; scan 15 arrives 30 ms late.
    EXPECT_NEAR(clock.taken(15, 5.0 + 5 * kPeriod + 0.03), 5.0 + 5 * (kPeriod + kStep), 1e-9);
    // The scanner started again (a new connection): its numbers begin anew.
    EXPECT_DOUBLE_EQ(clock.taken(1, 9.0), 9.0);
    EXPECT_NEAR(clock.taken(2, 9.0 + kPeriod + 0.2), 9.0 + kPeriod + kStep, 1e-9);
    // A scanner that does not number its scans keeps its arrival times.
    clock.reset();
    for (double arrival : {1.0, 1.07, 1.09})
        EXPECT_DOUBLE_EQ(clock.taken(0, arrival), arrival);
}

} // namespace
