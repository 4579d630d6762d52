// The operator's whole measuring cycle on the main window against the simulated lane: switch
// on, build the background, prepare a vehicle, start, let the simulator drive a truck through,
// and read the result, the verdicts and the window's state at every step.

#include "ModalAnswerer.h"
#include "LaneWindowFixture.h"

#include "devices/led/LedBoardState.h"
#include "engine/Profilon.h"
#include "tools/lanesim/Catalogue.h"
#include "ui/records/RecordsController.h"
#include "ui/records/ReportController.h"
#include "ui/settings/SettingsStore.h"
#include "ui/workflow/MeasurementWorkflow.h"
#include "station/MeasuringCycle.h"
#include "station/StatusCodes.h"
#include "ui/workflow/StatusLights.h"
#include "ui/widgets/QRoundProgressBar.h"
#include "view3d/GLWidget.h"

#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>

#include <fstream>

namespace {

using Colour = ui::workflow::StatusLights::Colour;
namespace status = station::status;

class MeasurementCycle : public fixture::LaneWindowTest {
protected:
    // The window switched on by the controlling host (no boxes) with every light green, once
    // the units' start sequence is done and they read scans.
    void switchOnUnattended() {
        using L = ui::workflow::StatusLights;
        loginAsUser();
        state_.setRemoteControlMode(true);
        window().show();
        child<QToolButton>("tb_SystemInit")->click();
        ASSERT_TRUE(cycle().systemStarted());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return light(L::Front) == Colour::Green && light(L::Left) == Colour::Green && light(L::Right) == Colour::Green; },
            10000));
        QTest::qWait(3500);
    }
};

TEST_F(MeasurementCycle, truckDrivenThrough_isMeasuredJudgedAndShown) {
    using L = ui::workflow::StatusLights;
    loginAsUser();
    state_.setRemoteControlMode(true); // no message boxes to answer
    useLedBoardWindow();
    window().settings().setChecked(ui::settings::SettingId::ConnectNetmode, false);
    window().setDailySerialCounter(7);
    window().show();
    ASSERT_NE(window().ledSdkState(), nullptr); // the ini's default board is the SDK one
    auto& board = *window().ledSdkState();

    // Switch on.
    child<QToolButton>("tb_SystemInit")->click();
    ASSERT_EQ(info(), u("系统启动成功！"));
    EXPECT_TRUE(cycle().systemStarted());
    EXPECT_EQ(child<QToolButton>("tb_SystemInit")->text(), u("系统关闭"));
    EXPECT_EQ(light(L::Left), Colour::Green);

    // The background: 250 scans at 25 a second.
    child<QToolButton>("tb_BuildBackground")->click();
    EXPECT_EQ(info(), u("系统正在创建测量环境背景，请稍候..."));
    EXPECT_FALSE(child<QToolButton>("tb_Start")->isEnabled());
    ASSERT_TRUE(infoBecomes("创建测量环境背景成功...", 40000)) << info().toStdString();
    EXPECT_TRUE(cycle().backgroundReady());
    EXPECT_TRUE(child<QToolButton>("tb_Start")->isEnabled());
    // The units report their background half a second before they count as ready.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return window().engine().systemState() == engine::EngineState::BackgroundReady;
        },
        5000));

    // The next vehicle: a serial number of today, the board asks the driver to wait.
    child<QToolButton>("tb_next")->click();
    EXPECT_EQ(info(), u("进入待检状态，点击“开始测量”按键测量！"));
    EXPECT_EQ(field("le_Serialnumber"),
              QStringLiteral("01") + QDate::currentDate().toString("yyyyMMdd") + "0007");
    EXPECT_EQ(cycle().dailySerialCounter(), 8);
    EXPECT_EQ(userStore_->value("V1.0/SerialNumber").toInt(), 8);

    // The vehicle; its registered dimensions follow when the simulator tells its truth.
    child<QComboBox>("cb_VehicleType")->setEditText(u("H11 重型普通货车"));
    child<QLineEdit>("le_plateNo")->setText(u("京A12345"));

    child<QToolButton>("tb_Start")->click();
    EXPECT_EQ(info(), u("系统测量中，请耐心等待..."));
    EXPECT_EQ(light(L::Front), Colour::Blue);
    EXPECT_FALSE(child<QToolButton>("tb_Start")->isEnabled());

    drive("H11", 1000);
    const QJsonObject vehicle = laneEvent("vehicle", 10000);
    ASSERT_FALSE(vehicle.isEmpty()) << "the simulator did not drive";
    const QJsonObject t = vehicle[QStringLiteral("truth")].toObject();
    const int length = t[QStringLiteral("length")].toInt();
    const int width = t[QStringLiteral("width")].toInt();
    const int height = t[QStringLiteral("height")].toInt();
    ASSERT_GT(length, 0);
    setField("le_length", length);
    setField("le_width", width);
    setField("le_height", height);

    // While it passes the front scanner reports its distance and the gauge moves.
    EXPECT_TRUE(QTest::qWaitFor([&] { return info().startsWith(u("车辆检测中，距离")); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return child<QRoundProgressBar>("RoundBar6")->value() > 0; }, 30000));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !field("le_length_m").isEmpty(); }, 90000))
        << "no result; status: " << info().toStdString();
    const struct {
        const char* name;
        int truth;
    } dims[] = {{"le_length_m", length}, {"le_width_m", width}, {"le_height_m", height}};
    for (const auto& d : dims) {
        const int measured = field(d.name).toInt();
        EXPECT_TRUE(std::abs(measured - d.truth) <= 100 || std::abs(measured - d.truth) <= 0.02 * d.truth)
            << d.name << " " << measured << " against " << d.truth;
    }
    // Registered values are the truth: an in-use vehicle passes.
    EXPECT_TRUE(cycle().lastJudgement().overallOk);
    EXPECT_EQ(child<QLineEdit>("le_length_m")->property("verdict").toString(), "pass");
    // The engine's last word follows the result.
    EXPECT_TRUE(infoBecomes("计算尺寸完成！", 5000)) << info().toStdString();
    EXPECT_EQ(child<QRoundProgressBar>("RoundBar6")->value(), 100);
    EXPECT_TRUE(child<QToolButton>("tb_save")->isEnabled());
    EXPECT_TRUE(child<QToolButton>("tb_print")->isEnabled());
    EXPECT_FALSE(child<QComboBox>("cb_VehicleType")->isEnabled());
    EXPECT_FALSE(cycle().pictureBaseName().isEmpty());
    EXPECT_GT(child<GLWidget>("widget_3D")->profiles().size(), 6u);
    // H11 is an open-box truck: its side boards are shown.
    EXPECT_FALSE(field("le_LeftFender_m").isEmpty());
    // The board told the driver to mind the speed, then the result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cycle().idle(); }, 3000));
    EXPECT_TRUE(board.calls().contains(u("AddText(1,16,1):\n请控制车速!"))) << board.calls().join('|').toStdString();
    const QString summary = u("整车长:%1mm,宽:%2mm,高:%3mm.")
                                .arg(field("le_length_m"), field("le_width_m"), field("le_height_m"));
    EXPECT_EQ(board.shown().text(), summary);

    // Saved with the vehicle's data, then printed to a PDF.
    child<QLineEdit>("le_VIN")->setText(QStringLiteral("LSVAB12345C678901"));
    child<QLineEdit>("le_VehicleOwner")->setText(u("测试运输公司"));
    const QString serial = field("le_Serialnumber");
    const QString measuredLength = field("le_length_m");
    ASSERT_TRUE(save());
    EXPECT_EQ(cycle().statusCode(), status::kSaved);
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("select length, CapImg3 from MEASURE where id = ?"));
        q.addBindValue(serial);
        ASSERT_TRUE(q.exec() && q.next()) << "no stored row for " << serial.toStdString();
        EXPECT_EQ(q.value(0).toString(), measuredLength);
        EXPECT_TRUE(QFile::exists(q.value(1).toString())) << "archived model picture";
    }
    EXPECT_TRUE(window().report().printToPdf(QStringLiteral("report.pdf")));
    EXPECT_GT(QFileInfo(QStringLiteral("report.pdf")).size(), 1000);

    // The next vehicle starts over: fields cleared, the view looks from the front.
    child<QToolButton>("tb_next")->click();
    EXPECT_TRUE(field("le_length_m").isEmpty());
    EXPECT_TRUE(field("le_length").isEmpty());
    EXPECT_TRUE(child<GLWidget>("widget_3D")->profiles().empty());
    EXPECT_TRUE(child<QComboBox>("cb_VehicleType")->isEnabled());
    EXPECT_TRUE(field("le_Serialnumber").endsWith("0008"));

    // The saved record comes back with "查看上一组检测", its passage in the 3D view.
    ASSERT_TRUE(lookUp([&](auto&) { child<QToolButton>("tb_back")->click(); }));
    EXPECT_EQ(field("le_Serialnumber"), serial);
    EXPECT_EQ(field("le_length_m"), measuredLength);
    EXPECT_TRUE(window().records().recordShown());
    EXPECT_FALSE(child<QLineEdit>("le_plateNo")->isEnabled());
    EXPECT_GT(child<GLWidget>("widget_3D")->profiles().size(), 6u);
    child<QToolButton>("tb_next")->click();
    EXPECT_FALSE(window().records().recordShown());
    EXPECT_TRUE(child<QLineEdit>("le_plateNo")->isEnabled());

    // "下一次测量" while a measurement is armed: code 14, and the cycle is reset.
    child<QComboBox>("cb_VehicleType")->setEditText(u("K33 小型轿车"));
    child<QToolButton>("tb_Start")->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window().engine().systemState() == engine::EngineState::Measuring; }, 5000));
    child<QToolButton>("tb_next")->click();
    EXPECT_EQ(cycle().statusCode(), status::kStillMeasuring);
    EXPECT_EQ(light(L::Left), Colour::Green);

    // Switch off: after the stop pause the lights go red.
    child<QToolButton>("tb_SystemInit")->click();
    EXPECT_EQ(info(), u("系统关闭中..."));
    ASSERT_TRUE(infoBecomes("系统已关闭！", 5000)) << info().toStdString();
    EXPECT_EQ(light(L::Right), Colour::Red);
    EXPECT_FALSE(cycle().systemStarted());
}

} // namespace

namespace {

// Switching off half-way through the background, then closing the program: the units stop
// and their threads are joined; nothing reports into a window that is gone.
TEST_F(MeasurementCycle, switchedOffDuringBackground_stopsAndCloses) {
    loginAsUser();
    state_.setRemoteControlMode(true);
    window().show();
    child<QToolButton>("tb_SystemInit")->click();
    ASSERT_TRUE(window().workflow().systemStarted());
    child<QToolButton>("tb_BuildBackground")->click();
    QTest::qWait(2000);
    child<QToolButton>("tb_SystemInit")->click();
    EXPECT_TRUE(infoBecomes("系统已关闭！", 5000)) << info().toStdString();
    EXPECT_EQ(window().engine().systemState(), engine::EngineState::Stopped);
    EXPECT_FALSE(child<QToolButton>("tb_BuildBackground")->isEnabled());
    window_.reset();
    QTest::qWait(200);
}

// The offline test (Ctrl+Alt+T): a recorded passage chosen by the operator is evaluated as if
// it had just driven through, and its result fills the measuring page.
TEST_F(MeasurementCycle, offlineTest_replaysARecordedPassageIntoThePage) {
    QProcess record;
    record.start(QStringLiteral(LANESIM), {"record", "--vehicle", "K33", "--speed", "1000",
                                           "--ini", "RAZ4odevIzaruv.ini", "--out", "."});
    ASSERT_TRUE(record.waitForFinished(60000));
    ASSERT_EQ(record.exitCode(), 0) << record.readAllStandardError().toStdString();
    const QString base = QString::fromUtf8(record.readAllStandardOutput()).trimmed();
    const QString rightRecord = QFileInfo(base + QStringLiteral("1.rec")).absoluteFilePath();
    ASSERT_TRUE(QFile::exists(rightRecord)) << rightRecord.toStdString();

    loginAsUser();
    state_.setRemoteControlMode(true);
    window().show();
    child<QComboBox>("cb_VehicleType")->setEditText(u("K33 小型轿车"));
    QTest::keyClick(&window(), Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    auto* offline = child<QToolButton>("tb_TestOffline");
    ASSERT_TRUE(offline->isVisible());

    // The file dialog cancelled: the records of no passage can be read (FE).
    window().setOfflineFileChooser([] { return QString(); });
    offline->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return info() == u("测量未完成（FE），请重新测量"); }, 20000))
        << info().toStdString();
    EXPECT_EQ(cycle().statusCode(), status::kMeasurementIncomplete);
    ASSERT_TRUE(QTest::qWaitFor([&] { return offline->isEnabled(); }, 5000));

    // The operator picks the passage's right-side record.
    window().setOfflineFileChooser([&] { return rightRecord; });
    offline->click();
    EXPECT_TRUE(cycle().offlineMode());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !field("le_length_m").isEmpty(); }, 20000))
        << info().toStdString();
    EXPECT_NEAR(field("le_length_m").toInt(), 4600, 100);
    EXPECT_NEAR(field("le_width_m").toInt(), 1800, 60);
    EXPECT_TRUE(child<QComboBox>("cb_VehicleType")->isEnabled());

    // The replay command fills its JSON from the same result the window showed.
    QProcess replay;
    replay.start(QStringLiteral(PROFILON_REPLAY),
                 {"--json", "--measure-type", "1", "--ini", "RAZ4odevIzaruv.ini", rightRecord});
    ASSERT_TRUE(replay.waitForFinished(60000));
    const QJsonObject replayed = QJsonDocument::fromJson(replay.readAllStandardOutput().split('\n').value(0)).object();
    ASSERT_EQ(replayed["status"].toString(), "ok") << replay.readAllStandardError().toStdString();
    const struct {
        const char* key;
        const char* field;
    } same[] = {{"length", "le_length_m"}, {"width", "le_width_m"}, {"height", "le_height_m"}};
    for (const auto& s : same)
        EXPECT_EQ(replayed[s.key].toInt(), field(s.field).toInt()) << s.key;
    EXPECT_EQ(replayed["imageName"].toString().isEmpty(), false);
}

// A lane whose scanners all go away between two vehicles: each link is lost (its text, code 15)
// and tried again, its light yellow meanwhile; when the scanners are back the links come back by
// themselves and the lights turn green, without switching off and on, and with the background
// built before the loss the next vehicle is measured.
TEST_F(MeasurementCycle, scannersLostWhileSwitchedOn_areRetriedYellowAndComeBackGreen) {
    using L = ui::workflow::StatusLights;
    ASSERT_NO_FATAL_FAILURE(switchOnUnattended());
    child<QToolButton>("tb_BuildBackground")->click();
    ASSERT_TRUE(infoBecomes("创建测量环境背景成功...", 40000)) << info().toStdString();
    lane_.kill();
    lane_.waitForFinished(5000);
    const auto all = [&](Colour c) {
        return light(L::Front) == c && light(L::Left) == c && light(L::Right) == c;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return all(Colour::Yellow); }, 15000))
        << int(light(L::Front)) << int(light(L::Left)) << int(light(L::Right));
    const QStringList lostTexts{u("前方雷达连接中断，请检查设备后重新启动系统！"),
                                u("左侧雷达连接中断，请检查设备后重新启动系统！"),
                                u("右侧雷达连接中断，请检查设备后重新启动系统！")};
    EXPECT_TRUE(lostTexts.contains(info())) << info().toStdString();
    EXPECT_EQ(cycle().statusCode(), status::kDeviceFault);
    EXPECT_TRUE(cycle().systemStarted()) << "the lane stays switched on while its links are retried";

    // The scanners are back on the same ports.
    lane_.start(QStringLiteral(LANESIM), {"serve", "--ini", "RAZ4odevIzaruv.ini", "--control",
                                          QString::number(controlPort_)});
    ASSERT_TRUE(lane_.waitForStarted(5000));
    ASSERT_FALSE(laneEvent("listening", 10000).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return all(Colour::Green); }, 25000))
        << int(light(L::Front)) << int(light(L::Left)) << int(light(L::Right));

    // The next vehicle, on the background built before the loss (in local operation: no
    // service's record to fetch first).
    EXPECT_TRUE(window().workflow().backgroundReady());
    window().settings().setChecked(ui::settings::SettingId::ConnectNetmode, false);
    child<QToolButton>("tb_next")->click();
    child<QComboBox>("cb_VehicleType")->setEditText(u("K33 小型轿车"));
    child<QToolButton>("tb_Start")->click();
    ASSERT_EQ(window().cycle().state(), station::CycleState::Armed) << info().toStdString();
    drive("K33", 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !field("le_length_m").isEmpty(); }, 60000)) << info().toStdString();
    EXPECT_NEAR(field("le_length_m").toInt(), 4600, 100);
    EXPECT_NEAR(field("le_width_m").toInt(), 1800, 50);
}

// A side scanner that stays connected but sends nothing a scan can be read from (a wrong
// protocol set at the scanner, a failing unit): its light turns red within 4 s and the status
// line names it, while the other links stay green; once it sends scans again it is green.
TEST_F(MeasurementCycle, scannerSendingGarbage_turnsItsLightRedWithin4sAndGreenWhenItRecovers) {
    using L = ui::workflow::StatusLights;
    ASSERT_NO_FATAL_FAILURE(switchOnUnattended());

    laneCommand(QStringLiteral("link right garbage"));
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return light(L::Right) == Colour::Red; }, 8000)) << int(light(L::Right));
    EXPECT_LT(since.elapsed(), 4500) << "the light turned red after " << since.elapsed() << " ms";
    EXPECT_TRUE(info().contains(u("右侧雷达"))) << info().toStdString();
    EXPECT_EQ(light(L::Left), Colour::Green);
    EXPECT_EQ(light(L::Front), Colour::Green);

    laneCommand(QStringLiteral("link right up"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return light(L::Right) == Colour::Green; }, 25000)) << int(light(L::Right));
}

namespace {

QStringList* capturedLog = nullptr;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (capturedLog)
        *capturedLog << text;
}

} // namespace

// A side scanner with a beam that never echoes cannot complete its background: after its bound
// the background is given up, the log names the beam, and the operator may build it again.
TEST_F(MeasurementCycle, backgroundWithABlindBeam_isGivenUpAfterItsBound) {
    lane_.kill();
    lane_.waitForFinished(5000);
    lane_.start(QStringLiteral(LANESIM), {"serve", "--ini", "RAZ4odevIzaruv.ini", "--blind-beam", "left:300"});
    ASSERT_TRUE(lane_.waitForStarted(5000));
    ASSERT_FALSE(laneEvent("listening", 10000).isEmpty());
    userStore_->setValue(QStringLiteral("V1.0/BackgroundTimeout"), 3);
    QStringList log;
    capturedLog = &log;
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);

    loginAsUser();
    state_.setRemoteControlMode(true);
    window().show();
    child<QToolButton>("tb_SystemInit")->click();
    ASSERT_TRUE(cycle().systemStarted());
    child<QToolButton>("tb_BuildBackground")->click();
    EXPECT_TRUE(infoBecomes("创建测量环境背景失败，请检查雷达后重新创建！", 15000)) << info().toStdString();
    qInstallMessageHandler(previous);
    capturedLog = nullptr;
    EXPECT_FALSE(cycle().backgroundReady());
    EXPECT_FALSE(child<QToolButton>("tb_Start")->isEnabled());
    EXPECT_EQ(window().engine().systemState(), engine::EngineState::Initialised);
    const QStringList named = log.filter(QStringLiteral("never echoed"));
    ASSERT_FALSE(named.isEmpty()) << log.join('\n').toStdString();
    EXPECT_TRUE(named.first().startsWith(QStringLiteral("left"))) << named.first().toStdString();
    EXPECT_TRUE(named.first().contains(QStringLiteral(": 300"))) << named.first().toStdString();

    // It can be built again (and would complete once the window is cleaned).
    child<QToolButton>("tb_BuildBackground")->click();
    EXPECT_EQ(info(), u("系统正在创建测量环境背景，请稍候..."));
    EXPECT_EQ(window().engine().systemState(), engine::EngineState::Background);
}

} // namespace
