// The window's instruments. At a result the axle-distance instrument's events are kept in the
// passage's front record and evaluated into the measured fields; an offline test of that
// passage shows the same distances from the record without adding a second block. "读取质量"
// takes the weight file's first line when no indicator is read.

#include "WindowFixture.h"
#include "../../devices/PseudoTerminal.h"

#include "devices/instruments/AxleDistancePoll.h"
#include "devices/instruments/CurtainProtocol.h"
#include "engine/MeasurementResult.h"
#include "engine/PassageEvaluation.h"
#include "station/Station.h"
#include "ui/workflow/AxleDistanceStep.h"
#include "ui/workflow/LaneReports.h"
#include "ui/workflow/MeasurementWorkflow.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <fstream>

namespace {

class AxleDistanceWindow : public fixture::WindowTest {
protected:
    QTemporaryDir dir;
    std::string base = dir.filePath("R20261214_101010$").toStdString();

    void SetUp() override {
        WindowTest::SetUp();
        userStore_->setValue("V1.0/ConnectNetmode", "0");
        userStore_->setValue("V1.0/CheckAxisDisatnce", "true");
        QFile front(QString::fromStdString(base) + "F.rec");
        ASSERT_TRUE(front.open(QIODevice::WriteOnly));
        front.write("front record\r\n");
    }
    devices::instruments::AxleDistancePoll* poll() { return &window().station().devices()->axleDistances(); }
    // Three axles crossing the instrument's line: each gives B, C, A as the lane position falls.
    std::vector<engine::AxleEvent> threeAxles() {
        std::vector<engine::AxleEvent> events;
        for (int a : {10000, 6000, 4700})
            for (auto [offset, letter] : {std::pair{60, 'B'}, {30, 'C'}, {0, 'A'}})
                events.push_back({a + offset, letter});
        return events;
    }
    engine::MeasurementResult result(engine::PassageOrigin origin) {
        engine::MeasurementResult r;
        r.status = engine::MeasurementStatus::Measured;
        r.origin = origin;
        r.passageBase = base;
        r.outline = {9000, 2500, 3100};
        return r;
    }
    QString field(const char* name) { return child<QLineEdit>(name)->text(); }
    int blocks() {
        QFile front(QString::fromStdString(base) + "F.rec");
        front.open(QIODevice::ReadOnly);
        return static_cast<int>(front.readAll().count("%\r\n")) / 2;
    }
};

TEST_F(AxleDistanceWindow, liveEventsAreKeptWithThePassageAndReplayedFromIt) {
    loginAsUser();
    child<QComboBox>("cb_VehicleType")->setEditText(QString::fromUtf8("H11 重型普通货车"));
    poll()->setEvents(threeAxles());

    window().workflow().Evaluated(result(engine::PassageOrigin::Live));
    EXPECT_EQ(field("le_AxisDis1_m"), QStringLiteral("4000"));
    EXPECT_EQ(field("le_AxisDis2_m"), QStringLiteral("1300"));
    EXPECT_EQ(field("le_AxisDis3_m"), QString());
    EXPECT_EQ(blocks(), 1);

    // The offline test of the same passage: the events come from its front record.
    poll()->clearEvents();
    child<QLineEdit>("le_AxisDis1_m")->setText("1");
    window().workflow().Evaluated(result(engine::PassageOrigin::Recording));
    EXPECT_EQ(field("le_AxisDis1_m"), QStringLiteral("4000"));
    EXPECT_EQ(field("le_AxisDis2_m"), QStringLiteral("1300"));
    EXPECT_EQ(blocks(), 1) << "the replay adds no second block";
}

TEST_F(AxleDistanceWindow, trailerWithPinMeasurementRefusesAStartAxleOfTwo) {
    userStore_->setValue("V1.0/AxisMeasurePinPos", "true");
    loginAsUser();
    child<QComboBox>("cb_VehicleType")->setEditText(QString::fromUtf8("B11 重型普通半挂车"));
    child<QComboBox>("cb_StartAxis")->setCurrentText("2");
    poll()->setEvents(threeAxles());
    window().workflow().Evaluated(result(engine::PassageOrigin::Live));
    const QString error = QString::fromUtf8("车轮定位参数输入错误，必须大于2");
    EXPECT_TRUE(child<QLabel>("lb_InfoLabel")->text().contains(error))
        << child<QLabel>("lb_InfoLabel")->text().toStdString();
    // The engine's closing text follows its result; the error stays with it.
    window().workflow().laneReports().Progress(engine::EvaluationStep::DimensionsDone);
    EXPECT_EQ(child<QLabel>("lb_InfoLabel")->text(),
              QString::fromUtf8("计算尺寸完成！") + error);
    EXPECT_EQ(field("le_AxisDis1_m"), QString());
}

// "下一次测量" with axle distances and the pin position both measured sets the light curtain
// up again (its answer is only logged); with the pin position off the curtain is left alone.
TEST_F(AxleDistanceWindow, nextVehicleSetsTheCurtainUpAgainOnlyWhenThePinIsMeasured) {
    const auto setup = devices::instruments::curtainSetupFrames();
    const std::string first(setup.registers48.begin(), setup.registers48.end());
    for (const bool pin : {false, true}) {
        SCOPED_TRACE(pin ? "pin position measured" : "pin position not measured");
        fixture::PseudoTerminal curtain;
        ASSERT_TRUE(curtain.valid());
        std::ofstream(QDir::current().filePath(QStringLiteral("RAZ4odevIzaruv.ini")).toStdString())
            << "[CML]\nComPort=7\n[SerialDevices]\nCOM7=" << curtain.slavePath() << "\n";
        userStore_->setValue("V1.0/AxisMeasurePinPos", pin ? "true" : "false");
        loginAsUser();
        window().axleDistances().nextVehicle();
        pollfd p{curtain.master(), POLLIN, 0};
        const bool written = ::poll(&p, 1, 0) == 1;
        EXPECT_EQ(written, pin);
        if (pin) {
            EXPECT_EQ(curtain.receive(first.size()), first);
        }
        window_.reset();
    }
}

} // namespace

namespace {

// "读取质量" without the weighing indicator: the first line of the weight file, or why not.
class WeighingWindow : public fixture::WindowTest {};

TEST_F(WeighingWindow, getWeightTakesTheWeightFilesFirstLineOrSaysWhyNot) {
    QTemporaryDir dir;
    const QString file = dir.filePath("Weight.txt");
    userStore_->setValue("V1.0/MeasureWeight", "true");
    userStore_->setValue("V1.0/MeasureWeightFile", file);
    loginAsUser();
    auto* measured = child<QLineEdit>("le_TotalWeight_m");

    EXPECT_FALSE(window().measuring().GetWeight());
    EXPECT_EQ(child<QLabel>("lb_InfoLabel")->text(), QString::fromUtf8("整备质量数据文件不存在！"));
    EXPECT_EQ(measured->text(), QString());

    QFile weight(file);
    ASSERT_TRUE(weight.open(QIODevice::WriteOnly));
    weight.write("1500\r\n1600\r\n");
    weight.close();
    EXPECT_TRUE(window().measuring().GetWeight());
    EXPECT_EQ(measured->text(), QStringLiteral("1500"));
}

// Automatic weighing: the indicator's live weight is shown while its line is there; when the
// line vanishes the status line says so and the stale weight goes.
TEST_F(WeighingWindow, indicatorLineVanishing_blanksTheLiveWeightAndSaysSo) {
    fixture::PseudoTerminal indicator;
    ASSERT_TRUE(indicator.valid());
    fixture::writeLoopbackScannerIni("RAZ4odevIzaruv.ini");
    std::ofstream("RAZ4odevIzaruv.ini", std::ios::app) << "[SerialDevices]\nCOM5=" << indicator.slavePath() << "\n";
    userStore_->setValue("V1.0/MeasureWeight", "true");
    userStore_->setValue("V1.0/CheckWeight", "true");
    userStore_->setValue("V1.0/WeightComPort", 5);
    loginAsUser();
    auto* live = child<QLineEdit>("edit_Weight");
    ASSERT_TRUE(indicator.send("\x02+0123450\x03"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->text() == QStringLiteral("12345"); }, 5000)) << live->text().toStdString();

    indicator.closeMaster();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return child<QLabel>("lb_InfoLabel")->text() == QString::fromUtf8("称重仪表串口连接中断，正在重新连接…"); }, 5000))
        << child<QLabel>("lb_InfoLabel")->text().toStdString();
    EXPECT_EQ(live->text(), QString());
}

} // namespace
