// The service's time text read into a clock time.

#include "platform/SystemClock.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemClock, timeTextIsReadByPosition) {
    const struct {
        const char* text;
        const char* expected; // ISO, or "" for no time
    } cases[] = {
        {"2026-12-13 09:30:05", "2026-12-13T09:30:05"},
        {"2026/12/13 09:30:05.123", "2026-12-13T09:30:05"}, // separators are not read
        {"2026-02-30 09:30:05", ""},                       // no such day
        {"2026-12-13 24:00:00", ""},
        {"2026-12-13 09:30", ""}, // too short
        {"", ""},
        {"abcd-12-13 09:30:05", ""},
    };
    for (const auto& c : cases) {
        const auto time = platform::timeFromText(QString::fromLatin1(c.text));
        EXPECT_EQ(time ? time->toString(Qt::ISODate).toStdString() : std::string(), c.expected) << c.text;
    }
}

TEST(SystemClock, aClockWithinTheTextsResolutionIsLeftAlone) {
    EXPECT_EQ(platform::setSystemClock(QDateTime::currentDateTime()), platform::ClockSetting::AlreadyRight);
}

} // namespace
