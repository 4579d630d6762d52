/*
 * Sets the computer's clock from a time text, first directly and then through the system's time
 * service. The setters are passed in as callables, so takeServiceTime itself calls no platform
 * clock function except the text parser.
 */
#include "station/ServiceClock.h"

#include "platform/SystemClock.h"

#include "station/StationLog.h"

namespace station {

ClockSetters computerClockSetters() {
    return {[](const QDateTime& time) { return platform::setSystemClock(time); },
            [](const QDateTime& time) { return platform::setClockThroughSystemTimedate(time); }};
}

platform::ClockAttempt takeServiceTime(const QString& text, const ClockSetters& setters) {
    using platform::ClockSetting;
    const auto time = platform::timeFromText(text);
    if (!time)
        return {ClockSetting::Failed, QStringLiteral("检验监管服务的时间无法识别")};
    // A missing direct setter counts as NotPermitted, which lets the time service have its turn.
    const ClockSetting direct = setters.direct ? setters.direct(*time) : ClockSetting::NotPermitted;
    // A clock that is already right ends here, with nothing set and nothing logged.
    if (direct == ClockSetting::AlreadyRight)
        return {direct, {}};
    platform::ClockAttempt attempt{direct, {}};
    // Without the right to set it directly the time service is asked, as a desktop's clock
    // settings would.
    if (direct != ClockSetting::Set && setters.timeService)
        attempt = setters.timeService(*time);
    if (attempt.setting == ClockSetting::Set) {
        qCInfo(lcStation).noquote() << "computer clock set from the inspection service:" << text;
        return attempt;
    }
    // A direct attempt carries no reason, so without a time service the text would be empty.
    if (attempt.why.isEmpty())
        attempt.why = QStringLiteral("本机用户无权修改系统时间");
    qCWarning(lcStation).noquote() << "the computer clock cannot be set:" << attempt.why;
    return attempt;
}

} // namespace station
