#pragma once

// The computer clock set through systemd's time service (org.freedesktop.timedate1, method
// SetTime) over D-Bus: the way a user without CAP_SYS_TIME sets the clock on Debian. Whether
// the station's user may do so is polkit's decision (the Debian package installs a rule
// allowing the station's group the action org.freedesktop.timedate1.set-time).

#include "platform/SystemClock.h"

#include <QDateTime>
#include <QString>

// QtDBus stays inside the platform library: its users need only these declarations.
class QDBusConnection;

namespace platform {

struct ClockAttempt {
    ClockSetting setting = ClockSetting::Failed;
    // Why the clock was not set, in the operator's words (empty when it was).
    QString why;
};

// Asks the time service on bus to set the clock to time (absolute, never interactive: the
// station has nobody to type a password). Waits at most timeoutMs for the answer.
ClockAttempt setClockThroughTimedate(const QDateTime& time, const QDBusConnection& bus,
                                     int timeoutMs = 5000);
// The same on the system bus, where systemd's time service is.
ClockAttempt setClockThroughSystemTimedate(const QDateTime& time);

// The operator's words for a refusal of the time service, from its D-Bus error name.
ClockAttempt timedateRefusal(const QString& errorName, const QString& message);

} // namespace platform
