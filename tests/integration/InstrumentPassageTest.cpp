// A semitrailer through the simulated lane with its serial instruments: the station's engine
// on the simulator's three scanners, its light-curtain reader on the simulated curtain and the
// axle-distance poll on the simulated treadle, compared with the simulator's truth.

#include "devices/LaneUnits.h"
#include "tests/support/ForkedProcess.h"
#include "tests/support/FreePort.h"
#include "tests/support/LaneIni.h"
#include "devices/instruments/AxleDistancePoll.h"
#include "devices/instruments/LightCurtainReader.h"
#include "devices/link/SerialDevicePaths.h"
#include "engine/AxleDistances.h"
#include "engine/Profilon.h"
#include "tools/lanesim/Catalogue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <functional>

namespace {

// Runs the event loop until the condition holds or the time is up.
bool until(const std::function<bool()>& condition, int ms) {
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class InstrumentPassage : public ::testing::Test {
protected:
    QTemporaryDir station;
    QString ini = station.filePath("RAZ4odevIzaruv.ini");
    // Started by fork: the engine's threads run in this process (see ForkedProcess.h).
    mutable fixture::ForkedProcess lane;
    mutable std::vector<QJsonObject> events;
    QString savedDirectory = QDir::currentPath();

    void SetUp() override {
        for (const char* d : {"Background", "VMTemp", "Datas/0", "Datas/3"})
            QDir(station.path()).mkpath(d);
        const int port = fixture::freePort("127.0.0.2");
        fixture::writeLaneIni(ini.toStdString(), port, port);
        QDir::setCurrent(station.path());
    }
    void TearDown() override {
        QDir::setCurrent(savedDirectory);
        lane.kill();
    }
    // Starts the lane with its instruments and names their pseudo-terminals in the station's
    // ini: COM7 light curtain, COM3 axle treadle, COM2 distance sensor.
    QJsonObject startLane(const char* vehicle, const std::string& moreIni = {}) {
        if (!lane.start(LANESIM, {"serve", "--ini", ini.toStdString(), "--instruments", "--vehicle", vehicle,
                                  "--speed", "1000", "--after", "20", "--count", "1"}))
            return {};
        if (!until([&] { return event("listening").has_value(); }, 15000))
            return {};
        const QJsonObject paths = (*event("listening"))["instruments"].toObject();
        std::ofstream out(ini.toStdString(), std::ios::app);
        out << "\n[SerialDevices]\nCOM7=" << paths["lightCurtain"].toString().toStdString()
            << "\nCOM3=" << paths["axleDistance"].toString().toStdString()
            << "\nCOM2=" << paths["pinSensor"].toString().toStdString()
            << "\n\n[CML]\nComPort=7\nNumberOfRay=12\n\n[ODS]\nComPort=2\nBaudrate=115200\n"
            << moreIni;
        return paths;
    }
    // Builds the background and arms the engine; false when the lane did not come up.
    static bool arm(engine::Profilon& engine) {
        if (!engine.initialise())
            return false;
        engine.buildBackground();
        if (!until([&] { return engine.systemState() == engine::EngineState::BackgroundReady; },
                   40000))
            return false;
        engine.stopMeasure();
        engine.resetPassage();
        return engine.startMeasure();
    }
    std::optional<QJsonObject> event(const QString& name) const {
        for (const std::string& line : lane.readLines())
            events.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
        for (const QJsonObject& e : events)
            if (e["event"].toString() == name)
                return e;
        return std::nullopt;
    }
};

TEST_F(InstrumentPassage, semitrailer_pinPositionAndAxleDistancesMatchTheTruth) {
    ASSERT_FALSE(startLane("B18").isEmpty()) << "the simulator did not announce its instruments";

    const engine::StationConfig config = engine::StationConfig::load(ini.toStdString());
    engine::Profilon engine(config, devices::makeLaneUnits(config));
    devices::instruments::LightCurtainReader curtain(config.lightCurtain, config.curtainRayBytes,
                                                     devices::link::iniPortPaths(ini.toStdString()));
    engine.setLightCurtain(&curtain);
    engine.setLightCurtainEnabled(true);
    engine.setMeasureType(3);
    devices::instruments::AxleDistancePoll axles(devices::link::iniPortPaths(ini.toStdString()),
                                                 [&engine] { return engine.frontDistance(); });
    ASSERT_TRUE(axles.open(3, 9600));
    std::optional<engine::MeasurementResult> result;
    QObject::connect(&engine, &engine::Profilon::Evaluated, &engine, [&](const engine::MeasurementResult& r) {
        // The engine's lock orders the evaluation thread's writes before this copy where the
        // thread sanitizer can see it (Qt's event queue orders them with a futex it cannot).
        (void)engine.passageInProgress();
        result = r;
    });

    ASSERT_TRUE(arm(engine));
    axles.start();
    ASSERT_TRUE(until([&] { return result.has_value(); }, 90000)) << "no result";
    axles.stop();
    engine.shutdown();
    ASSERT_TRUE(result->measured());

    const QJsonObject vehicle = *event("vehicle");
    const QJsonArray truthAxles = vehicle["truth"].toObject()["axles"].toArray();
    const int truthPin = vehicle["pinPosition"].toInt();
    const int pinOffset = vehicle["truth"].toObject()["pinOffset"].toInt();
    ASSERT_EQ(truthAxles.size(), 5);

    // The pin is the mean lane position of the frames in which the coupling fills the curtain;
    // each frame carries the front unit's distance from the last scan it took, which may be one
    // scan (40 mm at 1 m/s) behind the frame, and the front distance itself carries the
    // scanner's noise (10 mm): 60 mm.
    EXPECT_NEAR(result->pinPosition, truthPin, 60);

    // Each letter takes the front distance of the poll that read it: the treadle reports on the
    // scan after the axle crossed (up to one scan late), the poll may run before the front unit
    // has taken that scan (another scan), and the front distance has its noise. The difference
    // of two axles' positions is therefore good to two scans' travel and twice the noise:
    // 2 x 40 + 2 x 10 = 100 mm.
    const std::vector<engine::Axle> recognised = engine::recogniseAxles(axles.events());
    ASSERT_EQ(recognised.size(), 5u);
    for (std::size_t k = 0; k + 1 < recognised.size(); ++k)
        EXPECT_NEAR(recognised[k].aPosition - recognised[k + 1].aPosition,
                    truthAxles[static_cast<int>(k + 1)].toInt() - truthAxles[static_cast<int>(k)].toInt(),
                    100)
            << "axles " << k + 1 << " and " << k + 2;

    // The trailer rule with the pin: start axle 3 (a two-axle tractor), no offset, so field 1
    // is the pin's distance to the first trailer axle; its error adds the pin's and one axle's.
    engine::AxleDistanceRequest request;
    request.vehicleCode = "B18";
    request.startAxleText = "3";
    request.pinMeasurement = true;
    request.pinPosition = result->pinPosition;
    request.offsetWheelPin = 0;
    const engine::AxleDistanceResult distances = engine::evaluateAxleDistances(axles.events(), request);
    ASSERT_TRUE(distances.fields[0] && distances.fields[1] && distances.fields[2]);
    EXPECT_NEAR(*distances.fields[0], truthAxles[2].toInt() - pinOffset, 110);
    EXPECT_NEAR(*distances.fields[1], truthAxles[3].toInt() - truthAxles[2].toInt(), 100);
    EXPECT_NEAR(*distances.fields[2], truthAxles[4].toInt() - truthAxles[3].toInt(), 100);
}

TEST_F(InstrumentPassage, withoutFrontScanner_theDistanceSensorIsThePositionSource) {
    // A serial front scanner has no link in this build, so the front does not come up and the
    // engine starts the distance sensor instead: device mask 7.
    {
        std::ifstream in(ini.toStdString());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string shipped = "[LidarType]\nFront=0";
        ASSERT_NE(text.find(shipped), std::string::npos);
        text.replace(text.find(shipped), shipped.size(), "[LidarType]\nFront=1");
        std::ofstream(ini.toStdString()) << text;
    }
    ASSERT_FALSE(startLane("H11").isEmpty());
    const engine::StationConfig config = engine::StationConfig::load(ini.toStdString());
    engine::Profilon engine(config, devices::makeLaneUnits(config));
    engine.setMeasureType(0);
    std::optional<engine::MeasurementResult> result;
    QObject::connect(&engine, &engine::Profilon::Evaluated, &engine, [&](const engine::MeasurementResult& r) {
        // The engine's lock orders the evaluation thread's writes before this copy where the
        // thread sanitizer can see it (Qt's event queue orders them with a futex it cannot).
        (void)engine.passageInProgress();
        result = r;
    });
    ASSERT_TRUE(arm(engine));
    EXPECT_FALSE(engine.frontOK());
    EXPECT_TRUE(engine.pinSensorOK());
    EXPECT_EQ(engine.deviceMask(), engine::DeviceMask::ScannersAndPinSensor);
    ASSERT_TRUE(until([&] { return result.has_value(); }, 90000)) << "no result";
    engine.shutdown();
    ASSERT_TRUE(result->measured()) << engine::statusName(result->status);
    // The sensor reads the front face to the millimetre, one reading per scan; a side scan takes
    // the last reading, up to one scan's travel (40 mm) old, at either end of the vehicle, and
    // the vehicle's ends are found to one scan each: 100 mm.
    const int truthLength = (*event("vehicle"))["truth"].toObject()["length"].toInt();
    EXPECT_NEAR(result->outline.length, truthLength, 100);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
