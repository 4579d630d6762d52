// One vehicle measured through the station's cycle by each of its three front ends, on the
// same simulated lane: the window driven by the operator's buttons, the window driven by the
// controlling host's UDP commands, and the headless station `profilon-lane`. The three
// sessions hold the same measure type, the same values and the same verdicts.
//
// The lane is fixed to one scan phase and one approach; what still differs between the runs is
// where the vehicle's start falls between two lane steps and when each scan reaches the station
// (the station stamps a scan when it arrives, and a busy machine delays some), so the lengths
// differ by up to a few scans' travel and width and height by a little noise. The registered
// values keep every verdict well away from its limit, so the verdicts must agree exactly.

#include "LaneWindowFixture.h"
#include "ModalAnswerer.h"
#include "RemoteController.h"

#include "engine/Profilon.h"
#include "station/MeasuringCycle.h"
#include "station/SessionJson.h"
#include "station/StatusCodes.h"
#include "tools/lanesim/Catalogue.h"
#include "tools/lanesim/VehicleModel.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QProcess>
#include <QToolButton>

#include <array>
#include <cmath>
#include <fstream>

namespace {

using engine::EngineState;

// A scan's travel at 1 m/s is 40 mm; seen on this machine: 101 mm between two runs of a car.
constexpr double kLengthSpreadMm = 150;
constexpr double kWidthHeightSpreadMm = 20;

struct Vehicle {
    const char* code;
    const char* entry; // the type box's entry
    // Registered height against the truth: 0 passes, -500 fails on the height.
    int heightOffset;
    bool passes;
    bool hasPin; // a semitrailer: its coupling pin is found
};

// What a front end's session ended with, as profilon-lane prints it.
struct Outcome {
    QString how;
    QJsonObject session;
};

class ThreeFrontEnds : public fixture::LaneWindowTest {
protected:
    ThreeFrontEnds() { laneOptions_ = {"--phase", "0.5", "--approach", "1500", "--instruments"}; }

    // The simulator's light curtain as the lane's: a trailer's coupling pin is searched in its
    // record, by the window (the setting) and the headless station (--pin-search) alike.
    void attachLightCurtain() {
        const QString curtain = listening_["instruments"].toObject()["lightCurtain"].toString();
        ASSERT_FALSE(curtain.isEmpty()) << "the simulator announced no light curtain";
        std::ofstream out("RAZ4odevIzaruv.ini", std::ios::app);
        out << "\n[SerialDevices]\nCOM7=" << curtain.toStdString() << "\n\n[CML]\nComPort=7\nNumberOfRay=12\n";
        userStore_->setValue("V1.0/AxisMeasurePinPos", true);
    }

    // The registered values: the simulator's truth (a trailer's own body), the height offset.
    void registerVehicle(const Vehicle& v) {
        const auto catalogue = lanesim::Catalogue::load(lanesim::defaultCataloguePath());
        ASSERT_TRUE(catalogue);
        const lanesim::VehicleModel* model = catalogue->find(v.code);
        ASSERT_NE(model, nullptr) << v.code;
        const auto truth = lanesim::computeTruth(model->boxes);
        registered_ = {truth.trailerLength ? *truth.trailerLength : truth.length, truth.width,
                       truth.height + v.heightOffset};
        ASSERT_GT(registered_[0], 0);
    }
    void typeRegistered() {
        setField("le_length", registered_[0]);
        setField("le_width", registered_[1]);
        setField("le_height", registered_[2]);
    }
    QString registeredArgument() const {
        return QStringLiteral("%1x%2x%3").arg(registered_[0]).arg(registered_[1]).arg(registered_[2]);
    }

    Outcome byButtons(const Vehicle& v) {
        fixture::ModalAnswerer answerer;
        window().show();
        child<QToolButton>("tb_SystemInit")->click();
        EXPECT_TRUE(window().workflow().systemStarted()) << info().toStdString();
        child<QToolButton>("tb_BuildBackground")->click();
        EXPECT_TRUE(infoBecomes("创建测量环境背景成功...", 40000)) << info().toStdString();
        child<QToolButton>("tb_next")->click();
        child<QComboBox>("cb_VehicleType")->setEditText(u(v.entry));
        typeRegistered();
        child<QToolButton>("tb_Start")->click();
        EXPECT_EQ(window().cycle().state(), station::CycleState::Armed) << info().toStdString();
        drive(v.code, 1000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window().cycle().session().verdicts.has_value(); }, 90000))
            << "no result: " << info().toStdString();
        Outcome o{QStringLiteral("buttons"), station::sessionToJson(window().cycle().session())};
        // The page shows the session.
        EXPECT_EQ(field("le_length_m"), QString::number(o.session["measured"].toObject()["length"].toInt()));
        child<QToolButton>("tb_SystemInit")->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window().workflow().systemStarted(); }, 10000));
        EXPECT_TRUE(answerer.asked().isEmpty()) << answerer.asked().join('\n').toStdString();
        window_.reset();
        return o;
    }

    Outcome byCommands(const Vehicle& v) {
        fixture::RemoteController controller;
        controller.configure(*userStore_);
        state_.setRemoteControlMode(true);
        window().show();
        const auto stateIs = [](EngineState s) {
            return [s](const station::remote::StatusDatagram& d) { return d.engineState == static_cast<int>(s); };
        };
        EXPECT_TRUE(controller.waitFor(
            [](const auto& d) { return d.statusCode == station::status::kRemoteWindowCreated; }, 3000));
        controller.send(3);
        EXPECT_TRUE(controller.waitFor(stateIs(EngineState::Initialised), 20000)) << info().toStdString();
        controller.send(5);
        EXPECT_TRUE(controller.waitFor(stateIs(EngineState::BackgroundReady), 40000)) << info().toStdString();
        controller.send(6);
        controller.send(station::remote::encodeCommand(7, QString::fromLatin1(v.code), 0, 0));
        EXPECT_TRUE(controller.waitFor(stateIs(EngineState::Measuring), 5000)) << info().toStdString();
        // The registered values, as an inspection system beside the host would enter them.
        typeRegistered();
        drive(v.code, 1000);
        const auto result = controller.waitFor([](const auto& d) { return d.measured[0] != 0; }, 90000);
        EXPECT_TRUE(result) << info().toStdString();
        EXPECT_TRUE(window().cycle().session().verdicts.has_value());
        Outcome o{QStringLiteral("commands"), station::sessionToJson(window().cycle().session())};
        // The host reads the session's values.
        if (result) {
            const QJsonObject m = o.session["measured"].toObject();
            EXPECT_EQ(result->measured[0], m["length"].toInt());
            EXPECT_EQ(result->measured[1], m["width"].toInt());
            EXPECT_EQ(result->measured[2], m["height"].toInt());
        }
        controller.send(3);
        EXPECT_TRUE(controller.waitFor(stateIs(EngineState::Stopped), 10000));
        window_.reset();
        state_.setRemoteControlMode(false);
        return o;
    }

    Outcome headless(const Vehicle& v) {
        QProcess station;
        station.start(QStringLiteral(PROFILON_LANE), {"--ini", "RAZ4odevIzaruv.ini", "--count", "1", "--vehicle-type",
                                                      v.code, "--registered", registeredArgument(), "--pin-search"});
        EXPECT_TRUE(station.waitForStarted(5000));
        QByteArray log;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                log += station.readAllStandardError();
                return log.contains("armed: waiting for vehicles") || station.state() == QProcess::NotRunning;
            },
            60000))
            << log.toStdString();
        drive(v.code, 1000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return station.state() == QProcess::NotRunning; }, 90000))
            << log.toStdString();
        const QJsonObject printed = QJsonDocument::fromJson(station.readAllStandardOutput().split('\n').value(0)).object();
        EXPECT_EQ(station.exitCode(), 0) << (log + station.readAllStandardError()).toStdString();
        return {QStringLiteral("profilon-lane"), printed["session"].toObject()};
    }

    void measureThreeWays(const Vehicle& v) {
        attachLightCurtain();
        loginAsUser();
        registerVehicle(v);
        userStore_->setValue("V1.0/ConnectNetmode", "0");
        const Outcome outcomes[] = {byButtons(v), byCommands(v), headless(v)};
        const Outcome& first = outcomes[0];
        for (const Outcome& o : outcomes) {
            SCOPED_TRACE(o.how.toStdString());
            qInfo().noquote() << v.code << o.how << "measured"
                              << QJsonDocument(o.session["measured"].toObject()).toJson(QJsonDocument::Compact);
            ASSERT_TRUE(o.session.contains("verdicts")) << QJsonDocument(o.session).toJson().toStdString();
            EXPECT_EQ(o.session["measureType"].toInt(), first.session["measureType"].toInt());
            const QJsonObject verdicts = o.session["verdicts"].toObject();
            EXPECT_EQ(verdicts["overall"].toBool(), v.passes);
            EXPECT_EQ(verdicts, first.session["verdicts"].toObject());
            EXPECT_EQ(o.session["registered"].toObject(), first.session["registered"].toObject());
            const QJsonObject m = o.session["measured"].toObject();
            const QJsonObject m0 = first.session["measured"].toObject();
            EXPECT_NEAR(m["length"].toDouble(), m0["length"].toDouble(), kLengthSpreadMm);
            EXPECT_NEAR(m["width"].toDouble(), m0["width"].toDouble(), kWidthHeightSpreadMm);
            EXPECT_NEAR(m["height"].toDouble(), m0["height"].toDouble(), kWidthHeightSpreadMm);
            EXPECT_GT(m["length"].toDouble(), 0);
            EXPECT_EQ(m.contains("pin"), v.hasPin);
            if (v.hasPin) {
                EXPECT_GT(m["pin"].toInt(), 0);
                EXPECT_NEAR(m["pin"].toDouble(), m0["pin"].toDouble(), kLengthSpreadMm);
            }
        }
    }

    std::array<int, 3> registered_{};
};

TEST_F(ThreeFrontEnds, car_sameValuesAndPassInEveryFrontEnd) {
    measureThreeWays({"K33", "K33 小型轿车", 0, true, false});
}

TEST_F(ThreeFrontEnds, semitrailerWithPin_sameValuesAndFailOnTheHeightInEveryFrontEnd) {
    measureThreeWays({"B18", "B18 重型仓栅式半挂车", -500, false, true});
}

} // namespace
