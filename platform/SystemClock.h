#pragma once

// The computer clock set from a time text, as the station takes the inspection service's clock.
// Setting the clock needs a privilege (CAP_SYS_TIME) that a station user normally lacks; the
// caller is told so and can show the difference instead.

#include <QDateTime>
#include <QString>

#include <optional>

namespace platform {

// "yyyy-MM-dd hh:mm:ss" read by position (year 0-3, month 5-6, day 8-9, hour 11-12, minute
// 14-15, second 17-18) into local time; nullopt when the text is too short or names no time.
std::optional<QDateTime> timeFromText(const QString& text);

enum class ClockSetting {
    Set,          // the clock now shows the time
    AlreadyRight, // within the text's one-second resolution: left alone
    NotPermitted, // no right to set the clock
    Failed,
};

// Sets the system clock to time unless it is already within tolerance seconds of it.
ClockSetting setSystemClock(const QDateTime& time, int toleranceSeconds = 2);

} // namespace platform
