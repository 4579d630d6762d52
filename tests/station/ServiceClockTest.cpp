// The computer's clock set from the inspection service's time through systemd's time service,
// against python-dbusmock's stand-in for timedated on a private bus of the test's own: what the
// service is asked (SetTime with the time in microseconds, absolute, not interactive), each way
// it can refuse in the operator's words, and the station's order (directly first, then the
// time service). The computer's own clock is never touched: the direct way is the test's.

#include "station/ServiceClock.h"
#include "platform/TimedateClock.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using platform::ClockSetting;

const QString kService = QStringLiteral("org.freedesktop.timedate1");
const QString kPath = QStringLiteral("/org/freedesktop/timedate1");

class TimeServiceOnPrivateBus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {"--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(daemon_.waitForStarted(5000)) << "dbus-daemon (package dbus) does not start";
        ASSERT_TRUE(QTest::qWaitFor([&] { return daemon_.canReadLine(); }, 5000));
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        bus_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address_, QStringLiteral("timedate-test")));
        ASSERT_TRUE(bus_->isConnected()) << bus_->lastError().message().toStdString();
    }
    void TearDown() override {
        bus_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("timedate-test"));
        for (QProcess* p : {&mock_, &daemon_})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(3000);
            }
    }
    // Debian's python3-dbusmock with its timedated template, logging every call it takes.
    void startTimeService() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        mock_.setProcessEnvironment(env);
        mock_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mock_.start(QStringLiteral("/usr/bin/python3"),
                    {"-m", "dbusmock", "--session", "-t", "timedated", "-l", logPath()});
        ASSERT_TRUE(mock_.waitForStarted(5000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return bus_->interface()->isServiceRegistered(kService).value(); }, 15000))
            << "python3 -m dbusmock (package python3-dbusmock) did not take the time service's "
               "name";
    }
    // The stand-in's SetTime replaced by one that raises the given D-Bus error.
    void refuseWith(const QString& errorName) {
        QDBusMessage add = QDBusMessage::createMethodCall(
            kService, kPath, QStringLiteral("org.freedesktop.DBus.Mock"),
            QStringLiteral("AddMethod"));
        add << kService << QStringLiteral("SetTime") << QStringLiteral("xbb") << QString()
            << QStringLiteral("raise dbus.exceptions.DBusException('refused', name='%1')")
                   .arg(errorName);
        const QDBusMessage reply = bus_->call(add);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
    // The SetTime calls the stand-in answered without an error, as "SetTime <usec> False False".
    QStringList setTimeCalls() const {
        QFile log(logPath());
        QStringList calls;
        if (!log.open(QIODevice::ReadOnly))
            return calls;
        // A call is logged as it comes; one that raised is followed by a "SetTime raised" line.
        for (const QByteArray& line : log.readAll().split('\n')) {
            const qsizetype at = line.indexOf(" SetTime ");
            if (at < 0)
                continue;
            if (line.contains("SetTime raised")) {
                if (!calls.isEmpty())
                    calls.removeLast();
            } else {
                calls << QString::fromUtf8(line.mid(at + 1));
            }
        }
        return calls;
    }
    QString logPath() const { return dir_.filePath(QStringLiteral("timedated.log")); }
    station::ClockSetters setters(ClockSetting direct) {
        return {[direct, this](const QDateTime&) {
                    ++directCalls_;
                    return direct;
                },
                [this](const QDateTime& time) {
                    return platform::setClockThroughTimedate(time, *bus_, 3000);
                }};
    }

    QTemporaryDir dir_;
    QProcess daemon_, mock_;
    QString address_;
    std::unique_ptr<QDBusConnection> bus_;
    int directCalls_ = 0;
};

TEST_F(TimeServiceOnPrivateBus, setTimeAsksForTheTimeInMicrosecondsAbsoluteAndNotInteractive) {
    startTimeService();
    const QDateTime time(QDate(2026, 12, 13), QTime(9, 30, 5));
    const auto attempt = platform::setClockThroughTimedate(time, *bus_);
    EXPECT_EQ(attempt.setting, ClockSetting::Set) << attempt.why.toStdString();
    EXPECT_TRUE(attempt.why.isEmpty());
    EXPECT_EQ(
        setTimeCalls(),
        QStringList{QStringLiteral("SetTime %1 False False").arg(time.toMSecsSinceEpoch() * 1000)});
}

TEST_F(TimeServiceOnPrivateBus, eachRefusalIsToldInTheOperatorsWords) {
    struct Case {
        const char* error; // nullptr: no time service on the bus
        ClockSetting setting;
        const char* why; // part of the text
    } cases[] = {
        {"org.freedesktop.PolicyKit1.Error.NotAuthorized", ClockSetting::NotPermitted,
         "无权修改系统时间"},
        {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", ClockSetting::NotPermitted,
         "polkit"},
        {"org.freedesktop.timedate1.AutomaticTimeSyncEnabled", ClockSetting::Failed, "NTP"},
        {"org.example.Strange", ClockSetting::Failed, "refused"},
        {nullptr, ClockSetting::Failed, "不可用"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error ? c.error : "no service");
        if (c.error) {
            if (mock_.state() == QProcess::NotRunning)
                startTimeService();
            refuseWith(QString::fromLatin1(c.error));
        } else if (mock_.state() != QProcess::NotRunning) {
            mock_.kill();
            mock_.waitForFinished(3000);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !bus_->interface()->isServiceRegistered(kService).value(); }, 5000));
        }
        const auto attempt = platform::setClockThroughTimedate(
            QDateTime::currentDateTime().addSecs(3600), *bus_, 3000);
        EXPECT_EQ(attempt.setting, c.setting);
        EXPECT_TRUE(attempt.why.contains(QString::fromUtf8(c.why))) << attempt.why.toStdString();
    }
    EXPECT_TRUE(setTimeCalls().isEmpty()); // a refused call set nothing
}

// The station tries the direct way first and asks the time service only where that lacks the
// right; what it could not do comes back with its reason.
TEST_F(TimeServiceOnPrivateBus, stationAsksTheTimeServiceOnlyWhenTheDirectWayIsNotPermitted) {
    startTimeService();
    const QString text = QStringLiteral("2026-12-13 09:30:05");
    struct Case {
        const char* name;
        ClockSetting direct;
        ClockSetting result;
        int serviceCalls;
    } cases[] = {
        {"already right", ClockSetting::AlreadyRight, ClockSetting::AlreadyRight, 0},
        {"set directly (root)", ClockSetting::Set, ClockSetting::Set, 0},
        {"no right: the time service", ClockSetting::NotPermitted, ClockSetting::Set, 1},
    };
    int asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        directCalls_ = 0;
        const auto attempt = station::takeServiceTime(text, setters(c.direct));
        EXPECT_EQ(attempt.setting, c.result) << attempt.why.toStdString();
        EXPECT_EQ(directCalls_, 1);
        asked += c.serviceCalls;
        EXPECT_EQ(setTimeCalls().size(), asked);
    }
    EXPECT_EQ(setTimeCalls().constLast(),
              QStringLiteral("SetTime %1 False False")
                  .arg(QDateTime(QDate(2026, 12, 13), QTime(9, 30, 5)).toMSecsSinceEpoch() * 1000));

    // A refusal, and a text that names no time (nothing is asked then).
    refuseWith(QStringLiteral("org.freedesktop.PolicyKit1.Error.NotAuthorized"));
    const auto refused = station::takeServiceTime(text, setters(ClockSetting::NotPermitted));
    EXPECT_EQ(refused.setting, ClockSetting::NotPermitted);
    EXPECT_TRUE(refused.why.contains(QStringLiteral("无权修改系统时间")))
        << refused.why.toStdString();
    directCalls_ = 0;
    const auto garbage =
        station::takeServiceTime(QStringLiteral("20261213"), setters(ClockSetting::NotPermitted));
    EXPECT_EQ(garbage.setting, ClockSetting::Failed);
    EXPECT_FALSE(garbage.why.isEmpty());
    EXPECT_EQ(directCalls_, 0);
    EXPECT_EQ(setTimeCalls().size(), asked);
}

} // namespace
