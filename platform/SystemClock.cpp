/*
 * Turns a fixed-position time text into a local time, and moves the real-time clock to a given
 * time, reporting the result as a ClockSetting.
 */
#include "platform/SystemClock.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace platform {

std::optional<QDateTime> timeFromText(const QString& text) {
    // 19 is the length of the full pattern; a longer text is accepted and its tail ignored.
    if (text.size() < 19)
        return std::nullopt;
    bool ok[6] = {};
    const int year = text.mid(0, 4).toInt(&ok[0]);
    const int month = text.mid(5, 2).toInt(&ok[1]);
    const int day = text.mid(8, 2).toInt(&ok[2]);
    const int hour = text.mid(11, 2).toInt(&ok[3]);
    const int minute = text.mid(14, 2).toInt(&ok[4]);
    const int second = text.mid(17, 2).toInt(&ok[5]);
    for (bool b : ok)
        if (!b)
            return std::nullopt;
    // Qt would read an invalid time of day as midnight.
    const QDate date(year, month, day);
    const QTime clock(hour, minute, second);
    if (!date.isValid() || !clock.isValid())
        return std::nullopt;
    return QDateTime(date, clock);
}

ClockSetting setSystemClock(const QDateTime& time, int toleranceSeconds) {
    // With the default tolerance of 2, a difference of 1 second is left alone and one of 2 seconds
    // is corrected.
    if (std::llabs(QDateTime::currentDateTime().secsTo(time)) < toleranceSeconds)
        return ClockSetting::AlreadyRight;
    // The nanoseconds stay zero, so the clock is set to the start of a second.
    timespec now{};
    now.tv_sec = static_cast<time_t>(time.toSecsSinceEpoch());
    if (clock_settime(CLOCK_REALTIME, &now) == 0)
        return ClockSetting::Set;
    return errno == EPERM ? ClockSetting::NotPermitted : ClockSetting::Failed;
}

} // namespace platform
