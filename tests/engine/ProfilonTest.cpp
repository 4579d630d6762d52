/*
 * Drives the whole engine with fake side and front units and checks how it turns scans into
 * results. Once the lane is armed, a scan with an object opens a passage; the falling edge closes
 * the records and hands them to the engine's worker, which evaluates them and reports through
 * Evaluated. Results come from that other thread, so the tests wait with settled(),
 * waitForEvaluations() or the engine's destruction before checking them. The ProfilonPassage tests
 * give the fakes a recorded passage to measure; the other groups look at presence, scanner links,
 * bring-up and configuration without one.
 */
#include "engine/Profilon.h"

#include "FakeUnits.h"
#include "PassageFixture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <future>
#include <optional>
#include <regex>
#include <thread>

using namespace engine;
using fixture::makeStation;
using fixture::Results;
using fixture::Station;

namespace {

// ---- presence ---------------------------------------------------------------------------------

TEST(ProfilonPresence, risingEdgeNamesThePassageAndOpensRecords) {
    Station s = makeStation();
    ASSERT_TRUE(s.arm());
    // Set after arming and still part of the name below: the folder is chosen at the rising edge,
    // not when the lane is armed.
    s.engine->setMeasureType(3);
    QSignalSpy in(s.engine.get(), &Profilon::VehicleIn);
    EXPECT_FALSE(s.scan(true, false));
    EXPECT_TRUE(s.scan(false, true));
    EXPECT_EQ(in.count(), 1);
    EXPECT_TRUE(std::regex_match(s.engine->baseName(), std::regex(R"(Datas//3//R\d{8}_\d{6}\$)")))
        << s.engine->baseName();
    EXPECT_EQ(s.left->lastCall(), "open " + s.engine->baseName());
    // The vehicle showed on the right side only, yet both units open records under one base name,
    // since an evaluation reads both sides.
    EXPECT_EQ(s.right->lastCall(), "open " + s.engine->baseName());
    EXPECT_TRUE(s.engine->passageInProgress());
}

TEST(ProfilonPresence, fallingEdgeAfter29EmptyScansClosesRecordsWaitsAndEvaluatesOnce) {
    Station s = makeStation();
    ASSERT_TRUE(s.arm());
    Results results(*s.engine);
    s.scan(true, true);
    for (int scan = 0; scan < 28; ++scan) {
        EXPECT_TRUE(s.scan(true, false)) << scan;
        EXPECT_TRUE(s.scan(false, false)) << scan;
    }
    const auto calls = s.left->calls();
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "close"), calls.end());
    // The left side's only flag leaves its window with this scan. The right side has had just 28
    // empty scans, but it never held a flag that could keep the vehicle present.
    EXPECT_FALSE(s.scan(true, false)) << "the 29th empty scan";
    EXPECT_FALSE(s.engine->isPresent());
    EXPECT_TRUE(s.engine->wasPresent());
    EXPECT_EQ(s.left->unitState, UnitState::Waiting);
    const auto after = s.left->calls();
    EXPECT_NE(std::find(after.begin(), after.end(), "close"), after.end());

    // No record was written by these fakes: the passage is refused, once.
    const auto r = results.settled();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].status, MeasurementStatus::FileReadFailed);
    EXPECT_EQ(r[0].origin, PassageOrigin::Live);
    EXPECT_FALSE(s.engine->passageInProgress());
    // Scans after the passage, before the lane is armed again, belong to nothing.
    EXPECT_FALSE(s.scan(true, true));
    EXPECT_FALSE(s.engine->isPresent());
}

TEST(ProfilonPresence, scansOfALaneThatIsNotArmedBelongToNoPassage) {
    Station s = makeStation();
    ASSERT_TRUE(s.engine->initialise());
    QSignalSpy in(s.engine.get(), &Profilon::VehicleIn);
    EXPECT_FALSE(s.scan(true, true)) << "never armed";
    s.left->unitState = s.right->unitState = UnitState::BackgroundReady;
    ASSERT_TRUE(s.engine->startMeasure());
    ASSERT_TRUE(s.engine->cancelMeasurement());
    EXPECT_FALSE(s.scan(true, true)) << "armed, then cancelled";
    EXPECT_EQ(in.count(), 0);
    EXPECT_TRUE(s.engine->baseName().empty());
}

// ---- the passage belongs to the engine while it is measured -----------------------------------

class ProfilonPassage : public ::testing::Test {
protected:
    // Must stay ahead of recorded, whose initialiser asks it for a path: members are built in the
    // order they are declared.
    QTemporaryDir dir;
    std::string recorded = dir.filePath("recorded$").toStdString();
    QString previous = QDir::currentPath();

    void SetUp() override {
        fixture::writePassage(recorded);
        // The engine's base names are relative (Datas//6//...), so the working directory decides
        // where the records of a passage land. The folder made next matches the measure type that
        // station() sets.
        QDir::setCurrent(dir.path());
        QDir().mkpath("Datas/6");
    }
    // Runs before the members are destroyed, so the process has left the temporary directory by
    // the time QTemporaryDir removes it.
    void TearDown() override { QDir::setCurrent(previous); }

    Station station() {
        StationConfig config;
        config.pictureDirectory = dir.path().toStdString();
        Station s = makeStation(config);
        // With a recorded base the passages of these fakes can be read back and end as Measured;
        // without one, as in the ProfilonPresence tests, they end as FileReadFailed.
        s.left->recordedBase = s.right->recordedBase = recorded;
        s.engine->setMeasureType(6);
        return s;
    }
};

// A picture step that holds the evaluation until the test lets it go.
struct HeldPictures {
    std::promise<void> release;
    // Initialised from release, so it must be declared after it. It stays ready once release is
    // set, so later picture calls go straight through; set_value() may be called once per object.
    std::shared_future<void> released = release.get_future().share();
    std::atomic<std::thread::id> thread;
    // The returned callback keeps a pointer to this object, which must therefore live until the
    // last evaluation using it has ended.
    PictureRenderer renderer() {
        return [this](const PassageData&, bool, const std::string&) {
            thread = std::this_thread::get_id();
            released.wait();
            return true;
        };
    }
};

// Holding the picture step keeps the evaluation open, so the stretch between the falling edge and
// the result can be checked without relying on timing.
TEST_F(ProfilonPassage, changesAreRefusedWhileAVehiclePassesAndWhileItIsEvaluated) {
    Station s = station();
    HeldPictures pictures;
    s.engine->setPictureRenderer(pictures.renderer());
    ASSERT_TRUE(s.arm());
    Results results(*s.engine);

    auto everyChangeRefused = [&](const char* when) {
        EXPECT_TRUE(s.engine->passageInProgress()) << when;
        EXPECT_FALSE(s.engine->resetPassage()) << when;
        EXPECT_FALSE(s.engine->cancelMeasurement()) << when;
        EXPECT_FALSE(s.engine->evaluateRecording(recorded)) << when;
    };
    s.scan(true, true);
    everyChangeRefused("vehicle present");
    EXPECT_FALSE(s.engine->stopMeasure()) << "vehicle present";
    const std::string base = s.engine->baseName();

    // The falling edge hands the passage to the worker and returns at once: the scanner thread
    // does not wait for the evaluation.
    for (int i = 0; i < PresenceTracker::kWindowLength - 1; ++i) {
        s.scan(true, false);
        s.scan(false, false);
    }
    // Getting here at all shows that scan() did not evaluate the passage itself: release is set
    // further down on this same thread, so an evaluation inside scan() would wait forever.
    EXPECT_FALSE(s.engine->isPresent());
    everyChangeRefused("evaluating");
    EXPECT_EQ(s.engine->baseName(), base) << "the base name stays until the result";

    pictures.release.set_value();
    const auto r = results.settled();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].status, MeasurementStatus::Measured);
    EXPECT_EQ(r[0].passageBase, base) << "the result names the passage it measured";
    EXPECT_NE(pictures.thread.load(), std::this_thread::get_id()) << "evaluated on the engine's worker";
    EXPECT_FALSE(s.engine->passageInProgress());
    EXPECT_TRUE(s.engine->resetPassage());
    EXPECT_TRUE(s.engine->baseName().empty());
}

TEST_F(ProfilonPassage, typeChangedWhileTheVehiclePasses_isEvaluatedAsItWasFiled) {
    // Browsing a stored record sets the type box, and with it the engine's measure type, while
    // a vehicle may be in the lane.
    Station s = station();
    Results results(*s.engine);
    ASSERT_TRUE(s.arm());
    s.scan(true, true);
    const std::string base = s.engine->baseName();
    // Type 6 was in force at the rising edge and is already part of base. From here the engine's
    // current type is 0, but the result must still carry 6.
    s.engine->setMeasureType(0);
    s.passVehicle();
    const auto r = results.settled();
    ASSERT_EQ(r.size(), 1u);

    EvaluationRequest request;
    request.passageBase = recorded;
    request.measureType = 6;
    const MeasurementResult asFiled = evaluatePassage(request);
    request.measureType = 0;
    const MeasurementResult asShown = evaluatePassage(request);
    // The recording is evaluated directly as type 6 and as type 0. If both gave the same steps,
    // the steps check at the end would pass whichever type the engine had used.
    ASSERT_NE(asFiled.steps, asShown.steps) << "the fixture must tell the two types apart";
    EXPECT_EQ(r[0].passageBase, base);
    EXPECT_EQ(r[0].measureType, 6);
    EXPECT_EQ(r[0].steps, asFiled.steps);
}

TEST_F(ProfilonPassage, offlineEvaluationGivesTheResultOfTheRecordingEvaluatedDirectly) {
    Station s = station();
    // Replaces the 6 set by station(). Type and speed limit must equal those of the direct request
    // below, or the two results could not be compared.
    s.engine->setMeasureType(0);
    s.engine->setSpeedLimit(2000);
    Results results(*s.engine);
    QSignalSpy out(s.engine.get(), &Profilon::VehicleOut);
    ASSERT_TRUE(s.engine->evaluateRecording(recorded));
    const auto r = results.settled();
    ASSERT_EQ(r.size(), 1u);

    EvaluationRequest request;
    request.passageBase = recorded;
    request.measureType = 0;
    request.speedLimit = 2000;
    const MeasurementResult direct = evaluatePassage(request);
    EXPECT_EQ(r[0].origin, PassageOrigin::Recording);
    EXPECT_EQ(r[0].measureType, 0) << "the engine's current measure type";
    EXPECT_EQ(r[0].steps, direct.steps);
    const auto a = scanCompleteValues(r[0]), b = scanCompleteValues(direct);
    EXPECT_EQ(std::tie(a.length, a.width, a.height, a.leftfender, a.rightfender, a.cargoboxwidth, a.cargoboxlength),
              std::tie(b.length, b.width, b.height, b.leftfender, b.rightfender, b.cargoboxwidth, b.cargoboxlength));
    EXPECT_EQ(out.count(), 1);
    EXPECT_FALSE(s.engine->isPresent()) << "the live passage is not touched";
}

TEST_F(ProfilonPassage, completionStepFollowsTheResult) {
    Station s = station();
    std::mutex mutex;
    QStringList events;
    // Context object of both connections. Declared after mutex and events, it is destroyed before
    // them, which cuts the connections while both still exist.
    QObject scope;
    auto note = [&](const QString& e) {
        std::lock_guard lock(mutex);
        events << e;
    };
    // Direct connections run the slots in the emitting thread at the moment of the signal, so
    // events keeps the order of emission without an event loop. That thread is the worker, hence
    // the mutex.
    QObject::connect(s.engine.get(), &Profilon::Progress, &scope,
                     [&](EvaluationStep step) { note(step == EvaluationStep::DimensionsDone ? "done" : "step"); },
                     Qt::DirectConnection);
    QObject::connect(s.engine.get(), &Profilon::Evaluated, &scope,
                     [&](const MeasurementResult&) { note("result"); }, Qt::DirectConnection);
    ASSERT_TRUE(s.engine->evaluateRecording(recorded));
    ASSERT_TRUE(s.engine->waitForEvaluations(30000));
    std::lock_guard lock(mutex);
    ASSERT_GE(events.size(), 2);
    EXPECT_EQ(events.at(events.size() - 2), "result");
    EXPECT_EQ(events.last(), "done");
}

TEST_F(ProfilonPassage, engineDestroyedDuringAnEvaluationLetsItFinishFirst) {
    Station s = station();
    HeldPictures pictures;
    s.engine->setPictureRenderer(pictures.renderer());
    std::atomic<int> evaluated{0};
    // Adds 1 for a measured result and 100 for one that is not, so a final 1 means exactly one
    // result, and a measured one. Delivery has to be direct because the test thread is blocked in
    // reset() when the signal comes.
    QObject::connect(s.engine.get(), &Profilon::Evaluated, s.engine.get(),
                     [&evaluated](const MeasurementResult& r) { evaluated += r.measured() ? 1 : 100; },
                     Qt::DirectConnection);
    ASSERT_TRUE(s.arm());
    s.passVehicle();
    // The destruction below blocks this thread until the evaluation ends, so the release has to
    // come from another one. The delay gives reset() time to start while the picture step is still
    // held.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        pictures.release.set_value();
    });
    s.engine.reset(); // waits for the evaluation, then shuts the units down
    releaser.join();
    EXPECT_EQ(evaluated, 1) << "the passage in evaluation was measured and handed on";
}

TEST_F(ProfilonPassage, pinMeasurementWithoutALightCurtainIsToldOnceAndNotSearchedLive) {
    Station s = station();
    s.engine->setLightCurtainEnabled(true);
    QSignalSpy warning(s.engine.get(), &Profilon::DeviceWarning);
    Results results(*s.engine);
    ASSERT_TRUE(s.arm());
    s.passVehicle();
    results.settled();
    ASSERT_TRUE(s.engine->startMeasure());
    s.passVehicle();
    const auto r = results.settled();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(warning.count(), 1);
    for (const auto& result : r)
        EXPECT_EQ(std::count(result.steps.begin(), result.steps.end(), EvaluationStep::PinNotFound), 0);
}

// A scanner's link that drops: where it happens against the passage decides whether the
// passage is measured. A passage that needed a scanner which was not up for all of it is never
// evaluated, and the next one is measured once the link is back.
TEST_F(ProfilonPassage, passageWithoutEveryScannerUpThroughout_isRefusedNamingTheScanner) {
    enum class When { BeforeAndBack, BeforeStillDown, DuringAndBack, Unreadable };
    struct Case {
        const char* name;
        LaneScanner scanner;
        When when;
        // Empty when the passage must be measured; otherwise the scanner that the refusal has to
        // name.
        std::optional<LaneScanner> refusedFor;
    };
    const std::vector<Case> cases{
        {"left lost and back between two vehicles", LaneScanner::Left, When::BeforeAndBack, std::nullopt},
        {"left still retrying as the vehicle comes", LaneScanner::Left, When::BeforeStillDown, LaneScanner::Left},
        {"right lost and back during the passage", LaneScanner::Right, When::DuringAndBack, LaneScanner::Right},
        {"front lost and back during the passage", LaneScanner::Front, When::DuringAndBack, LaneScanner::Front},
        {"left sends nothing readable during it", LaneScanner::Left, When::Unreadable, LaneScanner::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Station s = station();
        Results results(*s.engine);
        QSignalSpy out(s.engine.get(), &Profilon::VehicleOut);
        ASSERT_TRUE(s.arm());
        // Created after arm(), so that changes.first() is the first link change made by this test
        // and not one from bring-up.
        QSignalSpy changes(s.engine.get(), &Profilon::ScannerLinkChanged);
        auto link = [&](LinkState state) {
            if (c.scanner == LaneScanner::Front)
                s.front->link(state);
            else
                (c.scanner == LaneScanner::Left ? s.left : s.right)->link(state);
        };
        // BeforeStillDown stops at Retrying, so the whole passage runs without that scanner and
        // must end as ScannerLost. BeforeAndBack goes on to Up before the first scan, and the
        // earlier loss must not count against the vehicle.
        if (c.when == When::BeforeAndBack || c.when == When::BeforeStillDown) {
            link(LinkState::Retrying);
            if (c.when == When::BeforeAndBack) {
                link(LinkState::Connected);
                link(LinkState::Up);
            }
            s.passVehicle();
        } else {
            // The vehicle is in the lane before the link changes. Being up again for the remaining
            // scans does not save the passage: the scanner was not there for all of it.
            s.scan(true, true);
            link(c.when == When::Unreadable ? LinkState::Unreadable : LinkState::Retrying);
            link(LinkState::Connected);
            link(LinkState::Up);
            s.passVehicle();
        }
        auto r = results.settled();
        ASSERT_EQ(r.size(), 1u);
        // The vehicle's leaving is signalled once for a refused passage as well as for a measured
        // one.
        EXPECT_EQ(out.count(), 1);
        EXPECT_FALSE(s.engine->passageInProgress()) << "the engine is free for the next vehicle";
        ASSERT_GE(changes.count(), 1);
        EXPECT_EQ(changes.first().at(0).value<LaneScanner>(), c.scanner);
        if (!c.refusedFor) {
            EXPECT_EQ(r[0].status, MeasurementStatus::Measured);
            continue;
        }
        EXPECT_EQ(r[0].status, MeasurementStatus::ScannerLost);
        EXPECT_STREQ(statusName(r[0].status), "scanner-lost");
        EXPECT_EQ(r[0].lostScanner, *c.refusedFor);
        EXPECT_EQ(r[0].outline.length, 0) << "nothing of the passage was evaluated";
        EXPECT_TRUE(r[0].imageName.empty());
        EXPECT_EQ(r[0].steps, std::vector{EvaluationStep::ScannerLost});

        // The link is back (or always was): the next vehicle is measured.
        link(LinkState::Connected);
        // Matters for the case left at Retrying; for the others it repeats the state they already
        // have.
        link(LinkState::Up);
        ASSERT_TRUE(s.engine->startMeasure());
        s.passVehicle();
        r = results.settled();
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[1].status, MeasurementStatus::Measured);
    }
}

TEST(ProfilonLinks, scannerSendingNothingReadableIsADeviceWarningNamingIt) {
    Station s = makeStation();
    QSignalSpy warning(s.engine.get(), &Profilon::DeviceWarning);
    ASSERT_TRUE(s.arm());
    s.right->link(LinkState::Unreadable);
    EXPECT_EQ(s.engine->scannerLink(LaneScanner::Right), LinkState::Unreadable);
    EXPECT_EQ(s.engine->scannerLink(LaneScanner::Left), LinkState::Up);
    ASSERT_EQ(warning.count(), 1);
    EXPECT_EQ(warning.first().at(0).toString(), QStringLiteral("右侧雷达无有效数据，请检查雷达的通讯协议设置！"));
    s.right->link(LinkState::Retrying);
    EXPECT_EQ(warning.count(), 1) << "retrying is shown by the light, not a warning";
}

// ---- bring-up ---------------------------------------------------------------------------------

TEST(ProfilonBringUp, unitThatDoesNotConnectFailsInitialisation) {
    struct Case {
        bool left, right, front;
        bool ok;
    } cases[] = {{true, true, true, true}, {false, true, true, false}, {true, false, true, false},
                 // no front scanner: the pin sensor stands in, and it does not start here
                 {true, true, false, false}};
    for (const auto& c : cases) {
        Station s = makeStation();
        s.left->connects = c.left;
        s.right->connects = c.right;
        s.front->connects = c.front;
        EXPECT_EQ(s.engine->initialise(), c.ok);
        EXPECT_EQ(s.engine->systemState(), c.ok ? EngineState::Initialised : EngineState::InitialisationFailed);
        if (c.ok) {
            EXPECT_EQ(s.engine->deviceMask(), DeviceMask::ScannersAndFront);
        } else {
            // The left unit is told to disconnect whichever unit failed: in the second case
            // itself, in the fourth the front one, after both sides had connected.
            EXPECT_EQ(s.left->lastCall(), "disconnect");
        }
    }
}

TEST(ProfilonBringUp, disconnectedStationCannotInitialise) {
    Profilon engine;
    EXPECT_FALSE(engine.initialise());
    EXPECT_FALSE(engine.leftOK());
    EXPECT_FALSE(engine.startMeasure());
}

TEST(ProfilonBringUp, measuringNeedsABackground) {
    Station s = makeStation();
    ASSERT_TRUE(s.engine->initialise());
    EXPECT_FALSE(s.engine->startMeasure()) << "state 3: no background yet";
    EXPECT_EQ(s.left->unitState, UnitState::Acquiring);
    ASSERT_TRUE(s.engine->buildBackground());
    EXPECT_EQ(s.engine->systemState(), EngineState::Background);
    // The fakes are put into the finished-background state by hand. Without it startMeasure()
    // would be refused, as it was above.
    s.left->unitState = s.right->unitState = UnitState::BackgroundReady;
    EXPECT_TRUE(s.engine->startMeasure());
    EXPECT_EQ(s.engine->systemState(), EngineState::Measuring);
    EXPECT_FALSE(s.engine->stopMeasure()) << "measuring: stop only from 6 or 8";
    // Waiting is the state the falling edge leaves a unit in; from there the stop that was refused
    // a moment ago is accepted.
    s.left->unitState = s.right->unitState = UnitState::Waiting;
    EXPECT_TRUE(s.engine->stopMeasure());
    EXPECT_TRUE(s.engine->shutdown());
    EXPECT_EQ(s.engine->systemState(), EngineState::Stopped);
}

TEST(ProfilonBringUp, speedLimitAndCalibrationComeFromTheConfiguration) {
    QTemporaryDir dir;
    const std::string ini = dir.filePath("station.ini").toStdString();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // load() reads it.
    std::ofstream(ini) << "[LED]\nLimitVelocity=1250.5\n[Calibration]\nFront2Start=21000\n";
    Station s = makeStation(StationConfig::load(ini));
    EXPECT_FLOAT_EQ(s.engine->speedLimit(), 1250.5f);
    EXPECT_EQ(s.engine->front2Start(), 21000);
    s.engine->setSpeedLimit(900);
    // The limit goes from 1250.5 to 900 by hand, and this switch-on does not bring 1250.5 back.
    // The 1100 given to setConfig() below leaves 900 in force until the second initialise()
    // applies it.
    ASSERT_TRUE(s.engine->initialise());
    EXPECT_FLOAT_EQ(s.engine->speedLimit(), 900.0f) << "the settings page's limit outlives a switch-on";
    StationConfig other = StationConfig::load(ini);
    other.speedLimit = 1100;
    s.engine->setConfig(other);
    EXPECT_FLOAT_EQ(s.engine->speedLimit(), 900.0f) << "a new configuration waits for the next switch-on";
    ASSERT_TRUE(s.engine->initialise());
    EXPECT_FLOAT_EQ(s.engine->speedLimit(), 1100.0f);
}

} // namespace
