// The front unit of the sensor models: the reports it turns into the lane position, and its
// bring-up through the unit factory.

#include "devices/LaneUnits.h"
#include "devices/SensorFrontUnit.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <chrono>
#include <thread>

namespace {

using devices::SensorFrontUnit;
using engine::FrontModel;

TEST(SensorFrontUnit, measuringKeepsTheLastSeenPositionAndWaitingStartsAfresh) {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path()); // its debug log goes to the working directory
    SensorFrontUnit unit(FrontModel::SickLms);
    QSignalSpy scanning(&unit, &engine::FrontScannerUnit::Scanning);
    QSignalSpy waiting(&unit, &engine::FrontScannerUnit::Waiting);

    unit.SickLMSScanning(7000); // neither waiting nor measuring: nothing
    EXPECT_EQ(unit.distance(), 0);
    EXPECT_EQ(scanning.count(), 0);

    unit.measure();
    unit.SickLMSScanning(7000);
    unit.SickLMSScanning(6960);
    unit.SickLMSScanning(0); // a scan that lost the vehicle
    EXPECT_EQ(unit.distance(), 6960);
    ASSERT_EQ(scanning.count(), 3);
    EXPECT_EQ(scanning[2][0].toInt(), 0);

    unit.wait();
    unit.SickLMSScanning(0);
    EXPECT_EQ(unit.distance(), 0);
    EXPECT_EQ(waiting.count(), 1);
}

TEST(SensorFrontUnit, anRsl430ThatCannotBindItsPortDoesNotConnect) {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QUdpSocket taken;
    ASSERT_TRUE(taken.bind(QHostAddress::LocalHost, 0));
    engine::StationConfig config;
    config.frontModel = static_cast<int>(FrontModel::Rsl430);
    config.localAddress = "127.0.0.1";
    config.front.port = taken.localPort();
    auto units = devices::makeLaneUnits(config);
    ASSERT_NE(dynamic_cast<SensorFrontUnit*>(units.front.get()), nullptr);
    EXPECT_FALSE(units.front->connect(config)) << "the port is someone else's";

    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    config.front.port = probe.localPort();
    probe.close();
    EXPECT_TRUE(units.front->connect(config));
    EXPECT_TRUE(units.front->computeWatchArea(26000, 3300));
    EXPECT_TRUE(units.front->startAcquisition());
}

// A sensor reports every scan it reads; one that reports nothing after its start (no datagrams
// here) has a link that is not up, and the engine will not measure with it.
TEST(SensorFrontUnit, aSensorThatNeverReports_isUnreadableAfterItsBound) {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    engine::StationConfig config;
    config.frontModel = static_cast<int>(FrontModel::Rsl430);
    config.localAddress = "127.0.0.1";
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    config.front.port = probe.localPort();
    probe.close();
    auto units = devices::makeLaneUnits(config);
    ASSERT_TRUE(units.front->connect(config));
    ASSERT_TRUE(units.front->startAcquisition());
    EXPECT_EQ(units.front->linkState(), engine::LinkState::Connected);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    while (units.front->linkState() != engine::LinkState::Unreadable && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(units.front->linkState(), engine::LinkState::Unreadable);
    EXPECT_FALSE(units.front->linkSample().up);
    units.front->stop();
    EXPECT_EQ(units.front->linkState(), engine::LinkState::Down);
}

TEST(SensorFrontUnit, theFactoryBuildsTheSickUnitForModel2) {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    engine::StationConfig config;
    config.frontModel = static_cast<int>(FrontModel::SickLms);
    auto units = devices::makeLaneUnits(config);
    auto* front = dynamic_cast<SensorFrontUnit*>(units.front.get());
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->model(), FrontModel::SickLms);
}

} // namespace
