/*
 * Sets the clock by one blocking D-Bus call to the time service and turns the answer into a
 * ClockAttempt. A normal reply means the clock was set; an error reply goes through
 * timedateRefusal, which sorts it by its D-Bus name into a missing right or another failure with a
 * text for the operator.
 */
#include "platform/TimedateClock.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace platform {

ClockAttempt timedateRefusal(const QString& errorName, const QString& message) {
    const auto is = [&](const char* name) { return errorName == QLatin1String(name); };
    // These three names mean a missing right, so they alone give NotPermitted; the errors further
    // down give Failed.
    if (is("org.freedesktop.DBus.Error.AccessDenied") ||
        is("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired") ||
        is("org.freedesktop.PolicyKit1.Error.NotAuthorized"))
        return {ClockSetting::NotPermitted,
                QStringLiteral("本机用户无权修改系统时间（需安装本系统的polkit规则）")};
    if (is("org.freedesktop.timedate1.AutomaticTimeSyncEnabled"))
        return {ClockSetting::Failed,
                QStringLiteral("系统已开启网络自动校时（NTP），不能手动修改时间")};
    if (is("org.freedesktop.DBus.Error.ServiceUnknown") ||
        is("org.freedesktop.DBus.Error.NameHasNoOwner") ||
        is("org.freedesktop.DBus.Error.NoServer") || is("org.freedesktop.DBus.Error.Disconnected"))
        return {ClockSetting::Failed, QStringLiteral("系统时间服务（systemd-timedated）不可用")};
    if (is("org.freedesktop.DBus.Error.NoReply") || is("org.freedesktop.DBus.Error.Timeout"))
        return {ClockSetting::Failed, QStringLiteral("系统时间服务无应答")};
    // An error not named above keeps the service's own message, or its error name when the message
    // is empty.
    return {ClockSetting::Failed, QStringLiteral("系统时间服务拒绝修改时间：%1")
                                      .arg(message.isEmpty() ? errorName : message)};
}

ClockAttempt setClockThroughTimedate(const QDateTime& time, const QDBusConnection& bus,
                                     int timeoutMs) {
    // Without a connection there is no reply to sort, so the attempt ends before a message is
    // built.
    if (!bus.isConnected())
        return {ClockSetting::Failed, QStringLiteral("系统时间服务（systemd-timedated）不可用")};
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("/org/freedesktop/timedate1"),
        QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("SetTime"));
    // usec_utc (x), relative (b), interactive (b).
    call << static_cast<qlonglong>(time.toMSecsSinceEpoch()) * 1000 << false << false;
    // The calling thread stands still until the answer or the timeout; a timeout comes back as an
    // error reply and is sorted like a refusal.
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return {ClockSetting::Set, {}};
    return timedateRefusal(reply.errorName(), reply.errorMessage());
}

ClockAttempt setClockThroughSystemTimedate(const QDateTime& time) {
    return setClockThroughTimedate(time, QDBusConnection::systemBus());
}

} // namespace platform
