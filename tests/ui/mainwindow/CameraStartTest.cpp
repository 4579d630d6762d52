// The cameras checked when the operator switches the lane on: a camera that is unplugged or
// refuses the login shows its box "相机连接失败" in local control mode and sets the status
// 2 or 3 a controlling host reads; a camera that wants Digest authentication passes.

#include "ModalAnswerer.h"
#include "WindowFixture.h"

#include "station/StatusCodes.h"
#include "tools/lanesim/CameraServer.h"
#include "ui/workflow/MeasurementWorkflow.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QToolButton>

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
            server = std::make_unique<lanesim::CameraServer>(QStringLiteral("admin"), QStringLiteral("plover"),
                                                             picture, nullptr, auth);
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
    const QString rearBox = QStringLiteral("提示|二号相机连接失败，请检查连接是否正常，电源是否开启？");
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

} // namespace
