// The cycle's small calculations: the gauge and the local serial number.

#include "ui/workflow/PassageProgress.h"
#include "ui/workflow/SerialNumber.h"

#include <gtest/gtest.h>

namespace {

using namespace ui::workflow;

TEST(PassageProgress, gaugeRunsFrom20To100OverTheStandardLength) {
    const struct {
        int length, front2Start, distance, expected;
    } cases[] = {
        {10000, 21000, 16000, 60},  // entered 5000: 100 - 5000 * 80 / 10000
        {10000, 21000, 21000, 20},  // front just at the start of measuring
        {10000, 21000, 11000, 100}, // the whole length entered
        {4530, 21000, 20000, 38},   // entered 1000: 3530 * 80 / 4530 = 62.3 truncates to 62
        {10000, 21000, 26000, -20}, // not yet at the start: the design shows it as it comes
    };
    for (const auto& c : cases)
        EXPECT_EQ(passageProgress(c.length, c.front2Start, c.distance), c.expected)
            << c.length << " " << c.distance;
}

TEST(SerialNumber, lineCodeDayAndFourDigitCounter) {
    EXPECT_EQ(localSerialNumber(QStringLiteral("AB"), QDate(2014, 7, 9), 1),
              QStringLiteral("AB201407090001"));
    EXPECT_EQ(localSerialNumber(QStringLiteral("WW"), QDate(2026, 12, 13), 1234),
              QStringLiteral("WW202612131234"));
}

} // namespace
