#include "engine/ScanClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using engine::ScanClock;

namespace {

constexpr double kPeriod = ScanClock::kScanPeriod;

// A scanner whose scan n is taken at start + n * period * (1 + rateError), read after the
// delay the pattern gives it.
struct Pattern {
    std::string name;
    double rateErrorPpm;
    std::function<double(int)> delay; // s, of scan n
    double tolerance;                 // s, of the taken moment against the true one plus 1 ms
};

TEST(ScanClock, takenMomentsDoNotFollowTheDelays) {
    const Pattern patterns[] = {
        {"steady 1 ms", 0, [](int) { return 0.001; }, 1e-9},
        // The receiving thread not scheduled for a quarter of a second: the scans of that time
        // come in a bunch after it, as the lane at 1.39 m/s moves 350 mm.
        {"a stall", 0, [](int n) { return n >= 300 && n < 307 ? 0.001 + 0.04 * (307 - n) : 0.001; },
         1e-9},
        // Every other scan read together with the next one.
        {"read in pairs", 0, [](int n) { return n % 2 == 0 ? 0.041 : 0.001; }, 1e-9},
        {"jitter up to a scan", 0,
         [](int n) { return n % 10 == 0 ? 0.001 : 0.001 + 0.04 * std::fmod(n * 0.618034, 1.0); },
         1e-9},
        // A quartz 100 ppm slow: the 10 s window lets the scan clock drift 1 ms at most.
        {"slow quartz", 100, [](int n) { return n % 50 == 0 ? 0.001 : 0.013; }, 0.0011},
        {"fast quartz", -100, [](int n) { return n % 50 == 0 ? 0.001 : 0.013; }, 0.0011},
    };
    for (const Pattern& p : patterns) {
        ScanClock clock;
        double worst = 0;
        for (int n = 1; n <= 600; ++n) {
            const double moment = 100.0 + n * kPeriod * (1 + p.rateErrorPpm * 1e-6);
            const double arrival = moment + p.delay(n);
            const double taken = clock.taken(n, arrival);
            ASSERT_LE(taken, arrival) << p.name << " scan " << n;
            // The first 50 scans hold the first quick one; from there on every scan is placed.
            if (n > 50)
                worst = std::max(worst, std::abs(taken - (moment + 0.001)));
        }
        EXPECT_LE(worst, p.tolerance) << p.name;
    }
}

TEST(ScanClock, scansNotSentStillCountAndARestartStartsAfresh) {
    ScanClock clock;
    EXPECT_DOUBLE_EQ(clock.taken(10, 5.0), 5.0) << "the first scan: its arrival is all there is";
    // Scans 11 to 14 were taken but not sent; scan 15 arrives 30 ms late.
    EXPECT_NEAR(clock.taken(15, 5.0 + 5 * kPeriod + 0.03), 5.0 + 5 * kPeriod, 1e-9);
    // The scanner started again (a new connection): its numbers begin anew.
    EXPECT_DOUBLE_EQ(clock.taken(1, 9.0), 9.0);
    EXPECT_NEAR(clock.taken(2, 9.0 + kPeriod + 0.2), 9.0 + kPeriod, 1e-9);
    // A scanner that does not number its scans keeps its arrival times.
    clock.reset();
    for (double arrival : {1.0, 1.07, 1.09})
        EXPECT_DOUBLE_EQ(clock.taken(0, arrival), arrival);
}

TEST(ScanClock, aQuickScanCountsForTheWindowOnly) {
    ScanClock clock;
    clock.taken(1, 1.0); // one scan through at once, the rest 5 ms late
    for (int n = 2; n <= 1 + static_cast<int>(ScanClock::kWindowScans) - 1; ++n)
        EXPECT_NEAR(clock.taken(n, 1.0 + (n - 1) * kPeriod + 0.005), 1.0 + (n - 1) * kPeriod, 1e-9)
            << n;
    const int past = 1 + static_cast<int>(ScanClock::kWindowScans);
    EXPECT_NEAR(clock.taken(past, 1.0 + (past - 1) * kPeriod + 0.005),
                1.0 + (past - 1) * kPeriod + 0.005, 1e-9)
        << "out of the window, the quickest scan left is the measure";
}

} // namespace
