// The station in inspection-network mode against the stand-in supervision service: the vehicle
// fetched, the item started, a simulated car measured and saved, and the service has heard of
// the start, the result, the picture and the end in that order; a save while the service is
// down or hanging is kept and sent again from the outbox.

#include "LaneWindowFixture.h"
#include "ModalAnswerer.h"

#include "engine/Profilon.h"
#include "network/UploadOutbox.h"
#include "records/RecordStore.h"
#include "station/Station.h"
#include "ui/workflow/InspectionNetworkFlow.h"

#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QToolButton>

namespace {

class NetworkCycle : public fixture::LaneWindowTest {
protected:
    QProcess service_;
    int servicePort_ = 0;
    QString serviceLog_;

    void TearDown() override {
        stopService();
        LaneWindowTest::TearDown();
    }
    bool startService() {
        servicePort_ = fixture::freePort("127.0.0.1");
        serviceLog_ = QDir::current().absoluteFilePath(QStringLiteral("service.log"));
        service_.start(QStringLiteral(INSPECTION_SERVICE),
                       {"--listen", QStringLiteral("127.0.0.1:%1").arg(servicePort_), "--vehicles",
                        QStringLiteral(PROFILON_SOURCE_DIR "/tools/inspection-service/vehicles.json"), "--log",
                        serviceLog_});
        return service_.waitForReadyRead(10000);
    }
    void stopService() {
        if (service_.state() != QProcess::NotRunning) {
            service_.kill();
            service_.waitForFinished(5000);
        }
    }
    QStringList servicesJkids() {
        QStringList ids;
        QFile log(serviceLog_);
        if (log.open(QIODevice::ReadOnly))
            for (const QByteArray& line : log.readAll().split('\n'))
                if (!line.isEmpty())
                    ids << QJsonDocument::fromJson(line).object()["jkid"].toString();
        return ids;
    }
    void configureNetwork(int port) {
        userStore_->setValue("V1.0/ConnectNetmode", "1");
        userStore_->setValue("V1.0/Endpoint",
                             QStringLiteral("http://127.0.0.1:%1/jcjklw/services/jcjkService?wsdl").arg(port));
        userStore_->setValue("V1.0/NetworkTimeout", 2);
    }
    void switchOnWithBackground() {
        child<QToolButton>("tb_SystemInit")->click();
        ASSERT_TRUE(cycle().systemStarted());
        child<QToolButton>("tb_BuildBackground")->click();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
            // The page takes the background when the cycle sees the engine ready: its buttons then work.
            return window().engine().systemState() == engine::EngineState::BackgroundReady &&
                   window().workflow().backgroundReady();
        },
        40000));
    }
    // 获取信息 for the registered car, then start and drive it through.
    void measureRegisteredCar() {
        child<QToolButton>("tb_next")->click();
        child<QLineEdit>("le_plateNo")->setText(u("京B 54321"));
        child<QComboBox>("cb_PlateNoType")->setEditText("02");
        child<QToolButton>("tb_QueryVehicleInfo")->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return field("le_VehicleOwner") == u("张三"); }, 10000)) << info().toStdString();
        EXPECT_EQ(field("le_Serialnumber"), QStringLiteral("11202612130000002"));
        EXPECT_EQ(field("le_length"), QStringLiteral("4600"));
        child<QComboBox>("cb_VehicleType")->setEditText(u("K33 小型轿车"));
        child<QToolButton>("tb_Start")->click();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window().engine().systemState() == engine::EngineState::Measuring; }, 10000))
            << "the start of the item was not accepted: " << info().toStdString();
        drive("K33", 1000);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !field("le_length_m").isEmpty(); }, 90000)) << info().toStdString();
        // The lane's rear camera: its picture is what the upload sends.
        QFile picture(QStringLiteral("VMTemp/2.jpg"));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write("\xff\xd8\xff\xe0 rear camera");
    }
    // Waits until the outbox has seen the upload's attempt number `attempts`.
    bool uploadAttempted(int attempts) {
        network::UploadOutbox outbox;
        return QTest::qWaitFor(
            [&] {
                const auto e = outbox.entry("11202612130000002");
                return e && e->attempts == attempts;
            },
            15000);
    }
};

TEST_F(NetworkCycle, fetchStartMeasureSave_theServiceHearsEveryStepInOrder) {
    ASSERT_TRUE(startService());
    configureNetwork(servicePort_);
    loginAsUser();
    fixture::ModalAnswerer answerer;
    window().show();
    switchOnWithBackground();
    measureRegisteredCar();

    ASSERT_TRUE(save());
    ASSERT_TRUE(uploadAttempted(1)) << servicesJkids().join(",").toStdString();
    EXPECT_EQ(servicesJkids(), (QStringList{"18C50", "18R03", "18C55", "18C81", "18C63", "18C58"}));

    EXPECT_TRUE(answerer.asked().contains(u("上传数据|数据成功上传到服务器！"))) << answerer.asked().join("\n").toStdString();
    EXPECT_TRUE(answerer.asked().contains(u("上传外廓尺寸图片数据|第一外廓尺寸图片数据成功上传到服务器！")));
    EXPECT_TRUE(answerer.asked().contains(u("上传数据|通知服务器完成测量！")));

    network::UploadOutbox outbox;
    const auto entry = outbox.entry("11202612130000002");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->uploaded);
    EXPECT_EQ(entry->payload.values.length, field("le_length_m"));
    EXPECT_EQ(entry->payload.values.standardLength, field("le_length"));
    // The session knows where the vehicle's record stands.
    const station::InspectionSession& session = window().station().cycle().session();
    EXPECT_EQ(session.saved, station::InspectionSession::Saved::Stored);
    EXPECT_EQ(session.upload, station::InspectionSession::Upload::Uploaded);

    // The next vehicle starts empty: nothing of this one's service record is left to be sent
    // with the next plate, and the next start waits for the next vehicle's record.
    child<QToolButton>("tb_next")->click();
    for (const char* name : {"le_Serialnumber", "le_plateNo", "le_VIN", "le_VehicleOwner", "le_length"})
        EXPECT_EQ(field(name), QString()) << name;
    child<QComboBox>("cb_VehicleType")->setEditText(u("K33 小型轿车"));
    child<QToolButton>("tb_Start")->click();
    EXPECT_TRUE(answerer.asked().contains(u("提示|联网测量前必须联网检索到本车辆信息，且确保有外廓尺寸检测项目！")))
        << answerer.asked().join("\n").toStdString();
    EXPECT_NE(window().engine().systemState(), engine::EngineState::Measuring);
}

// "V1.0/QuietUploads" 1: a save whose uploads all succeed asks the operator to close no box; the
// status line tells the last of them.
TEST_F(NetworkCycle, quietUploads_toldOnTheStatusLineWithoutBoxes) {
    ASSERT_TRUE(startService());
    configureNetwork(servicePort_);
    userStore_->setValue("V1.0/QuietUploads", 1);
    loginAsUser();
    fixture::ModalAnswerer answerer;
    window().show();
    switchOnWithBackground();
    measureRegisteredCar();
    const int boxesBefore = answerer.asked().size();

    ASSERT_TRUE(save());
    ASSERT_TRUE(uploadAttempted(1)) << servicesJkids().join(",").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return info() == u("通知服务器完成测量！"); }, 10000)) << info().toStdString();
    const QStringList boxes = answerer.asked().mid(boxesBefore);
    for (const QString& box : boxes)
        EXPECT_FALSE(box.startsWith(u("上传数据|")) || box.startsWith(u("上传外廓尺寸图片数据|")))
            << box.toStdString();
}

// The service gone at the save: stopped (nothing listens), or hanging (it accepts the
// connection and never answers). Either way the record is stored in the station's database,
// the upload is kept and the operator told, and it is sent again once the service is back.
class NetworkCycleServiceFault : public NetworkCycle, public ::testing::WithParamInterface<const char*> {};

TEST_P(NetworkCycleServiceFault, saveWhileTheServiceFails_isKeptAndSentAgain) {
    ASSERT_TRUE(startService());
    configureNetwork(servicePort_);
    loginAsUser();
    fixture::ModalAnswerer answerer;
    window().show();
    switchOnWithBackground();
    measureRegisteredCar();

    stopService();
    if (QString::fromLatin1(GetParam()) == QStringLiteral("hanging")) {
        service_.start(QStringLiteral(INSPECTION_SERVICE),
                       {"--listen", QStringLiteral("127.0.0.1:%1").arg(servicePort_), "--fail", "silent",
                        "--log", serviceLog_ + QStringLiteral(".silent")}); // what it heard and never answered
        ASSERT_TRUE(service_.waitForReadyRead(10000));
    }
    ASSERT_TRUE(save());
    network::UploadOutbox outbox;
    ASSERT_TRUE(uploadAttempted(1));
    EXPECT_FALSE(outbox.entry("11202612130000002")->uploaded);
    EXPECT_EQ(outbox.entry("11202612130000002")->failure, u("18C81: 不能连接服务器"));
    EXPECT_EQ(outbox.pending(), QStringList{"11202612130000002"});
    EXPECT_TRUE(answerer.asked().contains(u("上传数据|上传数据到服务器失败！")))
        << answerer.asked().join("\n").toStdString();
    const auto stored = records::RecordStore().find(QStringLiteral("11202612130000002"));
    ASSERT_EQ(stored.status, records::RecordStore::Lookup::Found);
    EXPECT_EQ(stored.record.fields.lengthM, field("le_length_m"));
    stopService();

    // The service is back (same port): the record is sent again from what was kept.
    const int port = servicePort_;
    service_.start(QStringLiteral(INSPECTION_SERVICE),
                   {"--listen", QStringLiteral("127.0.0.1:%1").arg(port), "--log", serviceLog_});
    ASSERT_TRUE(service_.waitForReadyRead(10000));
    auto* flow = window().findChild<ui::workflow::InspectionNetworkFlow*>();
    ASSERT_TRUE(flow);
    flow->resend("11202612130000002");
    ASSERT_TRUE(uploadAttempted(2));
    EXPECT_TRUE(outbox.pending().isEmpty());
    EXPECT_TRUE(outbox.entry("11202612130000002")->uploaded);
    EXPECT_EQ(servicesJkids().mid(servicesJkids().lastIndexOf("18C55") + 1),
              (QStringList{"18C81", "18C63", "18C58"}));
}

INSTANTIATE_TEST_SUITE_P(Service, NetworkCycleServiceFault, ::testing::Values("down", "hanging"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
