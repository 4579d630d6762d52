// The cameras' check at switch-on: what each outcome comes to (status codes 2 and 3, the two
// boxes), and the check itself run by the station's HTTP cameras against the lane simulator's
// camera, which asks for its login by Digest or Basic authentication as a site's cameras do.

#include "station/CameraStartCheck.h"

#include "devices/cameras/HttpCamera.h"
#include "devices/cameras/StillPicture.h"
#include "station/StatusCodes.h"
#include "tests/support/FreePort.h"
#include "tools/lanesim/CameraServer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTcpServer>
#include <QTest>

#include <memory>
#include <optional>

namespace {

using devices::CameraCheck;
using station::CameraFault;

const QString kBox1 = QStringLiteral("一号相机连接失败，请检查连接是否正常，电源是否开启？");
const QString kBox2 = QStringLiteral("二号相机连接失败，请检查连接是否正常，电源是否开启？");

// Camera 1 without an address is passed over silently and camera 2 without one ends the step:
// neither is a fault. Every other failure is, camera 1's first.
TEST(CameraStartFaults, eachFailedCameraGivesItsCodeAndBoxInOrder) {
    struct Case {
        CameraCheck front, rear;
        std::vector<int> codes;
    } cases[] = {
        {CameraCheck::Ok, CameraCheck::Ok, {}},
        {CameraCheck::NotConfigured, CameraCheck::NotConfigured, {}},
        {CameraCheck::NoAnswer, CameraCheck::Ok, {station::status::kCamera1Failed}},
        {CameraCheck::Ok, CameraCheck::LoginRefused, {station::status::kCamera2Failed}},
        {CameraCheck::NotAPicture,
         CameraCheck::NoAnswer,
         {station::status::kCamera1Failed, station::status::kCamera2Failed}},
        {CameraCheck::NotConfigured, CameraCheck::NoAnswer, {station::status::kCamera2Failed}},
        {CameraCheck::LoginRefused, CameraCheck::NotConfigured, {station::status::kCamera1Failed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(devices::cameraCheckName(c.front)) + " / " +
                     devices::cameraCheckName(c.rear));
        const auto faults = station::cameraStartFaults(c.front, c.rear);
        ASSERT_EQ(faults.size(), c.codes.size());
        for (std::size_t i = 0; i < faults.size(); ++i) {
            EXPECT_EQ(faults[i].statusCode, c.codes[i]);
            const bool front = faults[i].statusCode == station::status::kCamera1Failed;
            EXPECT_EQ(faults[i].text, front ? kBox1 : kBox2);
            EXPECT_EQ(faults[i].camera, front ? 1 : 2);
            EXPECT_EQ(faults[i].why, front ? c.front : c.rear);
        }
    }
}

QImage lanePicture() {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image;
}

// The station's two cameras against two simulated ones. A camera given the address "dead"
// points at a port nothing listens on.
class CameraCheckAtSwitchOn : public ::testing::Test {
protected:
    struct Camera {
        lanesim::CameraAuth auth = lanesim::CameraAuth::Digest;
        QString password = QStringLiteral("plover"); // what the station is configured with
        bool dead = false;
    };

    std::optional<std::vector<CameraFault>> check(const Camera& front, const Camera& rear) {
        std::unique_ptr<devices::cameras::HttpCamera> cameras[2];
        const Camera* wanted[2] = {&front, &rear};
        for (int i = 0; i < 2; ++i) {
            servers_[i] = std::make_unique<lanesim::CameraServer>(
                QStringLiteral("admin"), QStringLiteral("plover"), lanePicture, nullptr,
                wanted[i]->auth);
            QString error;
            EXPECT_TRUE(servers_[i]->listen(&error)) << error.toStdString();
            const QString address = wanted[i]->dead
                                        ? QStringLiteral("127.0.0.1:%1").arg(fixture::freePort())
                                        : servers_[i]->address();
            cameras[i] = std::make_unique<devices::cameras::HttpCamera>(
                devices::cameras::stillPictureUrl(QStringLiteral("http://%1/snapshot.jpg"),
                                                  address),
                QStringLiteral("admin"), wanted[i]->password, 2000);
        }
        std::optional<std::vector<CameraFault>> result;
        int calls = 0;
        station::checkCameras(*cameras[0], *cameras[1],
                              [&](const std::vector<CameraFault>& faults) {
                                  ++calls;
                                  result = faults;
                              });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 8000));
        QTest::qWait(50); // a second answer would come now
        EXPECT_LE(calls, 1);
        return result;
    }
    int served(int i) const { return servers_[i]->served(); }

    std::unique_ptr<lanesim::CameraServer> servers_[2];
};

TEST_F(CameraCheckAtSwitchOn, digestAndBasicCamerasWithTheRightLoginPass) {
    const auto faults = check({lanesim::CameraAuth::Digest}, {lanesim::CameraAuth::Basic});
    ASSERT_TRUE(faults);
    EXPECT_TRUE(faults->empty());
    // Each gave a picture: the login really went through both schemes.
    EXPECT_EQ(served(0), 1);
    EXPECT_EQ(served(1), 1);
}

TEST_F(CameraCheckAtSwitchOn, deadOrRefusingCamerasAreFaultsWithTheirCodes) {
    struct Case {
        const char* name;
        Camera front, rear;
        std::vector<std::pair<int, CameraCheck>> faults;
    } cases[] = {
        {"rear camera dead",
         {},
         {lanesim::CameraAuth::Digest, QStringLiteral("plover"), true},
         {{station::status::kCamera2Failed, CameraCheck::NoAnswer}}},
        {"front camera, wrong password (Digest)",
         {lanesim::CameraAuth::Digest, QStringLiteral("wrong")},
         {},
         {{station::status::kCamera1Failed, CameraCheck::LoginRefused}}},
        {"both: wrong password (Basic), dead",
         {lanesim::CameraAuth::Basic, QStringLiteral("wrong")},
         {lanesim::CameraAuth::Digest, QStringLiteral("plover"), true},
         {{station::status::kCamera1Failed, CameraCheck::LoginRefused},
          {station::status::kCamera2Failed, CameraCheck::NoAnswer}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto faults = check(c.front, c.rear);
        ASSERT_TRUE(faults);
        ASSERT_EQ(faults->size(), c.faults.size());
        for (std::size_t i = 0; i < c.faults.size(); ++i) {
            EXPECT_EQ((*faults)[i].statusCode, c.faults[i].first);
            EXPECT_EQ((*faults)[i].why, c.faults[i].second)
                << devices::cameraCheckName((*faults)[i].why);
        }
    }
}

// A camera that accepts the connection and never answers is a fault once its time-out is over.
TEST_F(CameraCheckAtSwitchOn, silentCameraFailsWithinItsTimeOut) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const auto url =
        devices::cameras::stillPictureUrl(QStringLiteral("http://%1/snapshot.jpg"),
                                          QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()));
    devices::cameras::HttpCamera front(url, QStringLiteral("admin"), QStringLiteral("plover"), 500);
    devices::cameras::HttpCamera rear(QUrl(), QStringLiteral("admin"), QStringLiteral("plover"));
    std::optional<std::vector<CameraFault>> result;
    station::checkCameras(front, rear,
                          [&](const std::vector<CameraFault>& faults) { result = faults; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    ASSERT_EQ(result->size(), 1u);
    EXPECT_EQ((*result)[0].statusCode, station::status::kCamera1Failed);
    EXPECT_EQ((*result)[0].why, CameraCheck::NoAnswer);
}

} // namespace
