#include "engine/PositionHistory.h"

#include <gtest/gtest.h>

using engine::PositionHistory;

namespace {

TEST(PositionHistory, positionAtTheSideScansOwnMoment) {
    PositionHistory h;
    EXPECT_FALSE(h.at(1.0)) << "no samples, no position";
    // A vehicle at 1000 mm/s towards the front scanner, one front scan every 40 ms.
    for (int i = 0; i < 5; ++i)
        h.add(1.0 + 0.04 * i, 20000 - 40 * i);
    struct Case {
        double time;
        int distance;
    } cases[] = {
        {1.02, 19980}, // between two front scans
        {1.08, 19920}, // on one
        {1.18, 19820}, // 20 ms after the newest: projected at the recent speed
        {1.60, 19740}, // far later: projected no more than 0.1 s
        {0.50, 20000}, // before the oldest: the oldest
    };
    for (const auto& c : cases)
        EXPECT_EQ(h.at(c.time).value_or(-1), c.distance) << c.time;
}

TEST(PositionHistory, standingVehicleAndAClockStep) {
    PositionHistory h;
    h.add(5.0, 12000);
    EXPECT_EQ(h.at(5.05).value_or(-1), 12000) << "one sample: no speed to project with";
    h.add(5.04, 12000);
    EXPECT_EQ(h.at(5.1).value_or(-1), 12000) << "standing still";
    h.add(2.0, 9000); // older than the newest: the history starts again
    EXPECT_EQ(h.at(5.0).value_or(-1), 9000);
    for (int i = 0; i < 40; ++i)
        h.add(3.0 + 0.04 * i, 8000);
    EXPECT_EQ(h.at(2.5).value_or(-1), 8000) << "only the last samples are kept";
}

} // namespace
