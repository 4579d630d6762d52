#pragma once

#include "platform/TimedateClock.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace station {

// The ways the computer's clock can be set, tried in this order: directly (clock_settime, for
// root or a user with CAP_SYS_TIME), then through systemd's time service, which polkit lets
// the station's user use once the Debian package's rule is installed.
struct ClockSetters {
    std::function<platform::ClockSetting(const QDateTime&)> direct;
    std::function<platform::ClockAttempt(const QDateTime&)> timeService;
};
// The computer's own: clock_settime and timedated on the system bus.
ClockSetters computerClockSetters();

// The station's clock policy: the computer's clock follows the inspection service's time
// ("yyyy-MM-dd hh:mm:ss"). Set or AlreadyRight when the clock shows the time; otherwise why
// says, in the operator's words, what stood in the way.
platform::ClockAttempt takeServiceTime(const QString& text,
                                       const ClockSetters& setters = computerClockSetters());

} // namespace station
