// The measuring cycle's refusals on a window whose devices are not switched on: what the
// operator is told, and the status code a remote controller reads.

#include "ModalAnswerer.h"
#include "WindowFixture.h"

#include "engine/MeasurementResult.h"
#include "engine/Profilon.h"
#include "ui/settings/SettingsStore.h"
#include "ui/workflow/MeasurementWorkflow.h"
#include "station/MeasuringCycle.h"
#include "station/StatusCodes.h"
#include "ui/workflow/StatusLights.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

namespace status = station::status;

class WorkflowRefusals : public fixture::WindowTest {
protected:
    QString u(const char* s) { return QString::fromUtf8(s); }
    QString info() { return child<QLabel>("lb_InfoLabel")->text(); }
    // Without the inspection network: the operator enters the vehicle.
    void workLocally() {
        window().settings().setChecked(ui::settings::SettingId::ConnectNetmode, false);
    }
    void chooseType(const char* text) {
        child<QComboBox>("cb_VehicleType")->setEditText(QString::fromUtf8(text));
    }
};

TEST_F(WorkflowRefusals, remoteControl_refusalsSetTheirCodesWithoutAsking) {
    loginAsUser();
    state_.setRemoteControlMode(true);
    EXPECT_EQ(window().workflow().statusCode(), status::kRemoteWindowCreated);
    workLocally();
    fixture::ModalAnswerer answerer;

    // No vehicle type.
    window().workflow().StartMeasure();
    EXPECT_EQ(window().workflow().statusCode(), status::kNoVehicleType);

    // A type, but the devices are off.
    chooseType("H11 重型普通货车");
    window().workflow().StartMeasure();
    EXPECT_EQ(window().workflow().statusCode(), status::kDevicesNotReady);
    EXPECT_EQ(info(), u("系统测量遇到问题，请再次尝试启动！"));

    // Next vehicle before the devices and the background.
    window().workflow().NewMeasurement();
    EXPECT_EQ(window().workflow().statusCode(), status::kNotStartedOrNoBackground);

    EXPECT_TRUE(answerer.asked().isEmpty()) << answerer.asked().join('\n').toStdString();
}

// A passage the evaluation refuses (its side records unreadable, as after a full disk; no lane
// position): the status line says so, the code tells the controlling host, and the operator can
// only go on to the next vehicle.
TEST_F(WorkflowRefusals, refusedPassage_isToldOnTheStatusLineAndLeadsToTheNextVehicle) {
    const struct {
        const char* name;
        engine::MeasurementStatus status;
        const char* text;
    } cases[] = {
        {"records unreadable", engine::MeasurementStatus::FileReadFailed,
         "测量未完成（FE），请重新测量"},
        {"no lane position", engine::MeasurementStatus::NoLanePosition,
         "测量未完成（前方雷达未检测到车辆），请检查前方雷达后重新测量"},
    };
    loginAsUser();
    state_.setRemoteControlMode(true);
    fixture::ModalAnswerer answerer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        child<QToolButton>("tb_Start")->setEnabled(true);
        child<QToolButton>("tb_next")->setEnabled(false);
        engine::MeasurementResult r;
        r.status = c.status;
        r.origin = engine::PassageOrigin::Live;
        r.passageBase = "Datas/0/R20261214_111121$";
        window().workflow().Evaluated(r);
        EXPECT_EQ(info(), u(c.text));
        EXPECT_EQ(window().workflow().statusCode(), status::kMeasurementIncomplete);
        EXPECT_FALSE(child<QToolButton>("tb_Start")->isEnabled());
        EXPECT_TRUE(child<QToolButton>("tb_next")->isEnabled());
    }
    EXPECT_TRUE(answerer.asked().isEmpty()) << answerer.asked().join('\n').toStdString();
}

TEST_F(WorkflowRefusals, localControl_refusalsAreToldInABox) {
    loginAsUser();
    state_.setRemoteControlMode(false);
    workLocally();
    fixture::ModalAnswerer answerer;
    chooseType("   ");
    window().workflow().StartMeasure();
    chooseType("K33 小型轿车");
    window().workflow().StartMeasure();
    window().workflow().NewMeasurement();
    EXPECT_EQ(answerer.asked(),
              QStringList({u("开始测量|开始测量前，请选择正确的车型！"),
                           u("开始测量|设备没有准备就绪，无法开始测量。\n请确保上次测量已完成，"
                             "测试背景已建立！"),
                           u("提示|设备未启动，或者环境背景未创建？")}));
    EXPECT_EQ(window().workflow().statusCode(), status::kNotStartedOrNoBackground);
}

TEST_F(WorkflowRefusals, inspectionNetworkMode_startWithoutVehicleInfoIsRefused) {
    loginAsUser();
    state_.setRemoteControlMode(false);
    window().settings().setChecked(ui::settings::SettingId::ConnectNetmode, true);
    fixture::ModalAnswerer answerer;
    chooseType("K33 小型轿车");
    window().workflow().StartMeasure();
    EXPECT_EQ(answerer.asked(),
              QStringList({u("提示|联网测量前必须联网检索到本车辆信息，且确保有外廓尺寸检测项目！")}));
}

TEST_F(WorkflowRefusals, backgroundBeforeSwitchingOn_onlyUnchecksTheButton) {
    loginAsUser();
    auto* button = child<QToolButton>("tb_BuildBackground");
    const QString before = info();
    button->setEnabled(true);
    button->setChecked(true);
    window().workflow().VSSystemBuildBackground();
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(info(), before);
    EXPECT_FALSE(window().workflow().backgroundReady());
}

TEST_F(WorkflowRefusals, typeBox_categoryGroupsAndSessionMeasureType) {
    loginAsAdministrator();
    // A station that starts in local operation, where the operator types the registered values.
    userStore_->setValue(QStringLiteral("V1.0/ConnectNetmode"), QStringLiteral("0"));
    window().settings().setChecked(ui::settings::SettingId::MeasureFender, true);
    window().settings().setChecked(ui::settings::SettingId::MeasureCargobox, true);
    const struct {
        const char* text;
        int measureType;
        bool guards, cargo;
    } cases[] = {{"H1", 0, false, false},
                 {"H17 重型自卸货车", 8, true, true},
                 {"H12 重型厢式货车", 0, false, true},
                 {"B15 重型集装箱半挂车", 15, false, false},
                 {"Q11 重型半挂牵引车", 7, false, false},
                 {"K33 小型轿车", 1, false, false}};
    window().show();
    for (const auto& c : cases) {
        chooseType(c.text);
        EXPECT_EQ(window().cycle().session().measureType, std::optional<int>(c.measureType)) << c.text;
        EXPECT_EQ(child<QLineEdit>("le_LeftFender")->isVisible(), c.guards) << c.text;
        EXPECT_EQ(child<QLineEdit>("le_CargoboxLength")->isVisible(), c.cargo) << c.text;
    }
    // Registered and measured values take up to six digits only.
    auto* length = child<QLineEdit>("le_length");
    length->clear();
    QTest::keyClicks(length, QStringLiteral("12a34567"));
    EXPECT_EQ(length->text(), QStringLiteral("123456"));
}

TEST_F(WorkflowRefusals, settingsToggles_showTheirGroupsAtOnce) {
    loginAsAdministrator();
    window().show();
    auto* weight = child<QLineEdit>("le_TotalWeight");
    auto* axle = child<QLineEdit>("le_AxisDis1");
    EXPECT_FALSE(weight->isVisible());
    EXPECT_FALSE(axle->isVisible());
    window().settings().setChecked(ui::settings::SettingId::MeasureWeight, true);
    window().settings().setChecked(ui::settings::SettingId::CheckAxisDistance, true);
    EXPECT_TRUE(weight->isVisible());
    EXPECT_TRUE(axle->isVisible());
    // The speed limit reaches the engine at once.
    window().settings().setText(ui::settings::SettingId::LimitVelocity, QStringLiteral("2500"));
    EXPECT_FLOAT_EQ(window().engine().speedLimit(), 2500);
}

// With no scanner answering, switching on ends in bounded time with the problem told and every
// light red; the button still offers "系统启动".
TEST_F(WorkflowRefusals, switchOn_withNoScannerAnswering_reportsTheProblem) {
    {
        // Scanners on a loopback port nobody listens on: refused at once.
        QFile ini(QStringLiteral("RAZ4odevIzaruv.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[TCP]\nIPLeft=127.0.0.2\nIPRight=127.0.0.3\nIPFront=127.0.0.4\nPort=9\n"
                  "FrontPort=9\n[Connection]\nType=TCP\nProtocol=ASCII_POLAR\n");
    }
    useLedBoardWindow(); // the switch-on's text alone: an LED board the station can drive
    loginAsUser();
    state_.setRemoteControlMode(true);
    child<QToolButton>("tb_SystemInit")->click();
    EXPECT_EQ(info(), u("系统启动遇到问题，请再次尝试启动！"));
    EXPECT_FALSE(window().workflow().systemStarted());
    using L = ui::workflow::StatusLights;
    for (L::Light light : {L::Front, L::Left, L::Right})
        EXPECT_EQ(window().workflow().lights().colour(light), L::Colour::Red);
    EXPECT_EQ(child<QToolButton>("tb_SystemInit")->text(), u("系统启动"));
    EXPECT_FALSE(child<QToolButton>("tb_BuildBackground")->isEnabled());
}

// An ini file without "Connection/Protocol" (read as the design's BINARY, which the side
// scanners cannot be read with): the start problem names the key and the values to set.
TEST_F(WorkflowRefusals, switchOn_withoutTheSideProtocol_namesTheKeyToSet) {
    {
        QFile ini(QStringLiteral("RAZ4odevIzaruv.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[TCP]\nIPLeft=127.0.0.2\nIPRight=127.0.0.3\nIPFront=127.0.0.4\nPort=9\nFrontPort=9\n");
    }
    loginAsUser();
    state_.setRemoteControlMode(true);
    child<QToolButton>("tb_SystemInit")->click();
    EXPECT_TRUE(info().startsWith(u("系统启动遇到问题，请再次尝试启动！"))) << info().toStdString();
    for (const char* part : {"[Connection]", "Protocol=BINARY", "ASCII_POLAR", "ASCII_CARTESIAN"})
        EXPECT_TRUE(info().contains(QLatin1String(part))) << part << ": " << info().toStdString();
}

} // namespace
