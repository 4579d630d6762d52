// The devices beside the lane at switch-on. The cameras are checked: a camera that is unplugged
// or refuses the login shows its box "相机连接失败" in local control mode and sets the status
// 2 or 3 a controlling host reads; a camera that wants Digest authentication passes. An SDK LED
// board without the maker's library is told once on the status line; with it, it is driven.

#include "ModalAnswerer.h"
#include "WindowFixture.h"

#include "devices/led/LedBoard.h"
#include "station/StatusCodes.h"
#include "tools/lanesim/CameraServer.h"
#include "ui/workflow/MeasurementWorkflow.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QToolButton>

#include <dlfcn.h>

#include <memory>

namespace {

QImage picture() {
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return image;
}

class CameraStart : public fixture::WindowTest {
protected:
    // The front camera served by the lane simulator's camera (asking by auth); the rear one,
    // unless served too, at a port where nothing listens.
    void serveCameras(lanesim::CameraAuth auth, bool serveRear, const QString& password) {
        for (auto& server : servers_) {
            server = std::make_unique<lanesim::CameraServer>(
                QStringLiteral("admin"), QStringLiteral("plover"), picture, nullptr, auth);
            QString error;
            ASSERT_TRUE(server->listen(&error)) << error.toStdString();
        }
        userStore_->setValue(QStringLiteral("V1.0/FrontCameraIP"), servers_[0]->address());
        userStore_->setValue(QStringLiteral("V1.0/RearCameraIP"),
                             serveRear ? servers_[1]->address()
                                       : QStringLiteral("127.0.0.1:%1").arg(fixture::freePort()));
        userStore_->setValue(QStringLiteral("V1.0/CameraPassword"), password);
        userStore_->sync();
    }
    std::unique_ptr<lanesim::CameraServer> servers_[2];
};

TEST_F(CameraStart, localMode_deadRearCameraShowsItsBoxAndDigestFrontCameraNone) {
    serveCameras(lanesim::CameraAuth::Digest, false, QStringLiteral("plover"));
    loginAsUser();
    fixture::ModalAnswerer answerer;
    child<QToolButton>("tb_SystemInit")->click();
    const QString rearBox =
        QStringLiteral("提示|二号相机连接失败，请检查连接是否正常，电源是否开启？");
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.asked().contains(rearBox); }, 8000))
        << answerer.asked().join(QLatin1Char('\n')).toStdString();
    QTest::qWait(100);
    EXPECT_EQ(answerer.asked().filter(QStringLiteral("相机连接失败")).size(), 1);
    EXPECT_EQ(window().workflow().statusCode(), station::status::kCamera2Failed);
    EXPECT_GE(servers_[0]->served(), 1); // the Digest login went through
}

TEST_F(CameraStart, remoteMode_refusedLoginSetsStatusWithoutBoxes) {
    serveCameras(lanesim::CameraAuth::Digest, true, QStringLiteral("wrong"));
    loginAsUser();
    state_.setRemoteControlMode(true);
    fixture::ModalAnswerer answerer;
    child<QToolButton>("tb_SystemInit")->click();
    // Both refuse the login: camera 2's status is the last one set.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window().workflow().statusCode() == station::status::kCamera2Failed; }, 8000))
        << window().workflow().statusCode();
    EXPECT_TRUE(answerer.asked().filter(QStringLiteral("相机连接失败")).isEmpty());
    EXPECT_EQ(servers_[0]->served(), 0);
    EXPECT_EQ(servers_[1]->served(), 0);
}

class LedBoardAtSwitchOn : public fixture::WindowTest {
protected:
    QString info() { return child<QLabel>("lb_InfoLabel")->text(); }
};

TEST_F(LedBoardAtSwitchOn, withoutTheMakersLibrary_saysSoOnceAndShowsNothing) {
    loginAsUser();
    state_.setRemoteControlMode(true);
    const QString note =
        QStringLiteral("LED屏种类1需要厂家的控制库（LED/SdkLibrary），LED屏未连接");
    EXPECT_FALSE(window().ledBoard().connected());
    EXPECT_FALSE(window().ledBoard().showBoardText(QStringLiteral("整车长"), 12, 1));
    child<QToolButton>("tb_SystemInit")->click(); // no scanner answers: still off
    EXPECT_TRUE(info().startsWith(QStringLiteral("系统启动遇到问题"))) << info().toStdString();
    EXPECT_TRUE(info().endsWith(note)) << info().toStdString();
    child<QToolButton>("tb_SystemInit")->click();
    EXPECT_FALSE(info().contains(note)) << info().toStdString();
}

TEST_F(LedBoardAtSwitchOn, withTheMakersLibrary_greetsThroughItAndSaysNothing) {
    ASSERT_TRUE(platform::IniFile("RAZ4odevIzaruv.ini")
                    .writeString("LED", "SdkLibrary", TEST_LED_SDK));
    void* recorder = dlopen(TEST_LED_SDK, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(recorder, nullptr) << dlerror();
    const auto calls = reinterpret_cast<const char* (*)()>(dlsym(recorder, "Recorder_Calls"));
    reinterpret_cast<void (*)()>(dlsym(recorder, "Recorder_Reset"))();
    loginAsUser();
    state_.setRemoteControlMode(true);
    EXPECT_TRUE(window().ledBoard().connected());
    EXPECT_EQ(window().ledSdkState(), nullptr);
    // The welcome text of the window's start went to the library.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QString::fromUtf8(calls()).contains(QStringLiteral("SendToScreen(1)")); },
        3000))
        << calls();
    EXPECT_TRUE(QString::fromUtf8(calls()).contains(QStringLiteral("欢迎使用！"))) << calls();
    child<QToolButton>("tb_SystemInit")->click();
    EXPECT_FALSE(info().contains(QStringLiteral("LED屏"))) << info().toStdString();
    window_.reset();
    dlclose(recorder);
}

} // namespace
