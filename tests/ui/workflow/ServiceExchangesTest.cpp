// The service's clock taken at switch-on: the computer's clock is set away from the window's
// thread (the system's time service may take its whole time-out to answer), and what stood in
// the way reaches the status line once the attempt is over.

#include "ui/workflow/ServiceExchanges.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTest>
#include <QThread>

#include <atomic>
#include <future>
#include <memory>

namespace {

using platform::ClockAttempt;
using platform::ClockSetting;
using ui::workflow::ServiceExchanges;

// A service that answers the time query at once with the time it was given.
class TimeAnsweringNetwork : public network::InspectionNetwork {
public:
    explicit TimeAnsweringNetwork(QString time) : time_(std::move(time)) {}
    void queryServerTime(const QString&, std::function<void(std::optional<QString>)> done) override {
        done(time_);
    }
    void announceItemStart(const network::InspectionKeys&, std::function<void(const network::Reply&)>) override {}
    void queryVehicle(const network::InspectionKeys&, std::function<void(const network::VehicleQuery&)>) override {}
    void uploadResult(const network::UploadPayload&, std::function<void(const network::UploadOutcome&)>) override {}

private:
    QString time_;
};

// The exchanges with a clock setter that waits until the test lets it answer.
struct HeldClock {
    explicit HeldClock(ClockAttempt answer, QDateTime serviceTime = QDateTime::currentDateTime())
        : network(serviceTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))) {
        ServiceExchanges::Hooks hooks;
        hooks.status = [this](const QString& text) { status << text; };
        hooks.currentStatus = [] { return QStringLiteral("系统启动完成"); };
        hooks.setClockFromText = [this, answer, release = release.get_future().share()](const QString&) {
            onWindowThread = QThread::currentThread() == qApp->thread();
            asked = true;
            release.wait();
            return answer;
        };
        exchanges = std::make_unique<ServiceExchanges>(network, hooks);
    }
    TimeAnsweringNetwork network;
    std::promise<void> release;
    std::atomic<bool> asked{false};
    std::atomic<bool> onWindowThread{true};
    QStringList status;
    std::unique_ptr<ServiceExchanges> exchanges;
};

TEST(ServiceExchanges, aSlowTimeServiceDoesNotHoldTheWindow_theOutcomeFollows) {
    const QString notPermitted = QStringLiteral("本机用户无权修改系统时间（需安装本系统的polkit规则）");
    struct Case {
        const char* name;
        ClockAttempt answer;
        qint64 serviceAhead; // seconds
        QString status;      // empty: nothing is said
    } cases[] = {
        {"set", {ClockSetting::Set, {}}, 3600, {}},
        {"already right", {ClockSetting::AlreadyRight, {}}, 0, {}},
        {"not permitted, an hour off",
         {ClockSetting::NotPermitted, notPermitted},
         3600,
         QStringLiteral("系统启动完成（系统时间未能校准：%1）（本机时钟与检验监管服务相差3600秒）").arg(notPermitted)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeldClock clock(c.answer, QDateTime::currentDateTime().addSecs(c.serviceAhead));
        clock.exchanges->takeServiceClock();
        // Back on the window's thread while the setter still waits for the time service.
        ASSERT_TRUE(QTest::qWaitFor([&] { return clock.asked.load(); }, 3000));
        EXPECT_FALSE(clock.onWindowThread);
        EXPECT_TRUE(clock.status.isEmpty());
        clock.release.set_value();
        if (c.status.isEmpty()) {
            QTest::qWait(100);
            EXPECT_TRUE(clock.status.isEmpty()) << clock.status.join('|').toStdString();
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !clock.status.isEmpty(); }, 3000));
        // The difference is counted when the outcome is shown, a second may have passed.
        QStringList accepted{c.status, QString(c.status).replace(QStringLiteral("3600秒"), QStringLiteral("3599秒"))};
        EXPECT_EQ(clock.status.size(), 1);
        EXPECT_TRUE(accepted.contains(clock.status.constFirst())) << clock.status.join('|').toStdString();
    }
}

TEST(ServiceExchanges, exchangesClosedWhileTheClockIsBeingSet_waitAndReportNothing) {
    HeldClock clock({ClockSetting::Failed, QStringLiteral("系统时间服务无应答")});
    clock.exchanges->takeServiceClock();
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.asked.load(); }, 3000));
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        clock.release.set_value();
    });
    clock.exchanges.reset(); // waits for the setter, which answers after 200 ms
    releaser.join();
    QTest::qWait(100);
    EXPECT_TRUE(clock.status.isEmpty()) << clock.status.join('|').toStdString();
}

} // namespace
