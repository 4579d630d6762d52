// A whole measurement run by the controlling host's commands against the simulated lane:
// switched on, background, next, start for H11, the vehicle driven through, the result read
// from the status datagrams, saved (refused while the vehicle data is missing, then stored),
// switched off; no message box on the way.

#include "LaneWindowFixture.h"
#include "ModalAnswerer.h"
#include "RemoteController.h"

#include "engine/Profilon.h"
#include "station/StatusCodes.h"

#include <QComboBox>
#include <QSqlQuery>

namespace {

namespace status = station::status;
using engine::EngineState;

class RemoteCycle : public fixture::LaneWindowTest {
protected:
    static auto stateIs(EngineState state) {
        return [state](const station::remote::StatusDatagram& s) { return s.engineState == static_cast<int>(state); };
    }
    static auto codeIs(int code) {
        return [code](const station::remote::StatusDatagram& s) { return s.statusCode == code; };
    }
    fixture::RemoteController controller_;
};

TEST_F(RemoteCycle, wholeMeasurementByCommands_resultInTheDatagramAndSaved) {
    controller_.configure(*userStore_);
    userStore_->setValue("V1.0/ConnectNetmode", "0");
    loginAsUser();
    state_.setRemoteControlMode(true);
    fixture::ModalAnswerer answerer;
    window().show();
    ASSERT_TRUE(controller_.waitFor(codeIs(status::kRemoteWindowCreated), 3000));

    controller_.send(3);
    ASSERT_TRUE(controller_.waitFor(stateIs(EngineState::Initialised), 20000)) << info().toStdString();
    controller_.send(5);
    ASSERT_TRUE(controller_.waitFor(stateIs(EngineState::BackgroundReady), 40000)) << info().toStdString();
    controller_.send(6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !field("le_Serialnumber").isEmpty(); }, 3000));
    const QString serial = field("le_Serialnumber");
    controller_.send(station::remote::encodeCommand(7, QStringLiteral("H11"), 0, 2));
    const auto armed = controller_.waitFor(stateIs(EngineState::Measuring), 5000);
    ASSERT_TRUE(armed) << "status " << window().workflow().statusCode() << ": " << info().toStdString();
    EXPECT_EQ(armed->serialNumber, serial);

    drive("H11", 1000);
    const QJsonObject vehicle = laneEvent("vehicle", 10000);
    ASSERT_FALSE(vehicle.isEmpty()) << "the simulator did not drive";
    const QJsonObject truth = vehicle[QStringLiteral("truth")].toObject();
    const auto result = controller_.waitFor([](const auto& s) { return s.measured[0] != 0; }, 90000);
    ASSERT_TRUE(result) << info().toStdString();
    EXPECT_EQ(QString::number(result->measured[0]), field("le_length_m"));
    EXPECT_EQ(QString::number(result->measured[1]), field("le_width_m"));
    EXPECT_EQ(QString::number(result->measured[2]), field("le_height_m"));
    EXPECT_NEAR(result->measured[0], truth[QStringLiteral("length")].toInt(), 200);
    EXPECT_NEAR(result->measured[1], truth[QStringLiteral("width")].toInt(), 100);

    // Nobody entered the vehicle data at the station: the save is refused.
    controller_.send(8);
    ASSERT_TRUE(controller_.waitFor(codeIs(status::kSaveIncomplete), 3000));
    // Entered (as an inspection system beside the host would), the save stores the record.
    child<QLineEdit>("le_plateNo")->setText(u("京A12345"));
    child<QLineEdit>("le_VehicleOwner")->setText(u("测试运输"));
    child<QLineEdit>("le_VIN")->setText("LZZ1BLSE5DW000001");
    setField("le_length", 9000);
    setField("le_width", 2500);
    setField("le_height", 3150);
    controller_.send(8);
    ASSERT_TRUE(controller_.waitFor(codeIs(status::kSaved), 3000)) << window().workflow().statusCode();
    QSqlQuery q;
    q.prepare("select count(*) from MEASURE where id = ?");
    q.addBindValue(serial);
    ASSERT_TRUE(q.exec() && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    // The result stays on the page, and in the datagrams, after saving.
    EXPECT_EQ(controller_.next()->measured[0], result->measured[0]);

    controller_.send(3);
    EXPECT_TRUE(controller_.waitFor(stateIs(EngineState::Stopped), 10000)) << info().toStdString();
    EXPECT_TRUE(answerer.asked().isEmpty()) << answerer.asked().join('\n').toStdString();
}

// The integrator's tool against the same window: switch-on, background, next, start, the lane
// asked to drive, the result and the save's code (7: no vehicle data entered), exit status 0.
TEST_F(RemoteCycle, profilonHostMeasure_reportsTheResultAndTheSavesOutcome) {
    const auto [stationPort, hostPort] = fixture::twoFreeUdpPorts();
    userStore_->setValue("V1.0/LocalPort", stationPort);
    userStore_->setValue("V1.0/ServerPort", hostPort);
    userStore_->setValue("V1.0/ConnectNetmode", "0");
    loginAsUser();
    state_.setRemoteControlMode(true);
    fixture::ModalAnswerer answerer;
    window().show();

    QProcess host;
    host.start(QStringLiteral(PROFILON_HOST),
               {"--station", QStringLiteral("127.0.0.1:%1").arg(stationPort), "--listen",
                QStringLiteral("127.0.0.1:%1").arg(hostPort), "measure", "H11", "--lane",
                QStringLiteral("127.0.0.1:%1").arg(controlPort_), "--timeout", "90"});
    ASSERT_TRUE(host.waitForStarted(5000));
    // The window must keep running its event loop while the tool drives it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.state() == QProcess::NotRunning; }, 180000))
        << info().toStdString();
    const QString err = QString::fromUtf8(host.readAllStandardError());
    EXPECT_EQ(host.exitCode(), 0) << err.toStdString();

    QJsonObject result, save;
    QStringList commands;
    for (const QByteArray& line : host.readAllStandardOutput().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        const QString event = o[QStringLiteral("event")].toString();
        if (event == QLatin1String("result"))
            result = o;
        else if (event == QLatin1String("save"))
            save = o;
        else if (event == QLatin1String("command"))
            commands << QString::number(o[QStringLiteral("code")].toInt());
    }
    EXPECT_EQ(commands, (QStringList{"3", "5", "6", "7"}));
    ASSERT_FALSE(result.isEmpty()) << err.toStdString();
    EXPECT_EQ(QString::number(result[QStringLiteral("length")].toInt()), field("le_length_m"));
    EXPECT_EQ(result[QStringLiteral("serial")].toString(), field("le_Serialnumber"));
    EXPECT_EQ(save[QStringLiteral("status")].toInt(), status::kSaveIncomplete);
    EXPECT_EQ(window().workflow().statusCode(), status::kSaveIncomplete);
    EXPECT_TRUE(answerer.asked().isEmpty()) << answerer.asked().join('\n').toStdString();
}

} // namespace
