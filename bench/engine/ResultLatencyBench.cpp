// How long the operator waits for a result once the vehicle has left: from the falling edge
// of presence (the side unit's scan that empties the presence window) to the engine handing
// on the evaluated result, with both model pictures drawn. The passage is an 11.5 m truck
// recorded in the simulated lane at 1 m/s.

#include "engine/EvaluationSteps.h"
#include "engine/Profilon.h"
#include "engine/RecordFiles.h"
#include "engine/pictures/ModelPictures.h"
#include "tools/lanesim/Catalogue.h"
#include "tools/lanesim/LaneConfig.h"
#include "tools/lanesim/PassageRecorder.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>

namespace {

// A side unit that is always up; opening its record puts the recorded passage's file there.
class ReplayingSideUnit : public engine::SideScannerUnit {
public:
    explicit ReplayingSideUnit(std::string recorded) : recorded_(std::move(recorded)) {}
    // Set by attach() and used from outside: this unit makes no scans of its own, so the benchmark
    // plays the scanner by calling sideScanTaken() on it.
    engine::PassageFeed* feed = nullptr;
    engine::UnitState unitState = engine::UnitState::Stopped;

    bool connect(bool isLeft, const engine::StationConfig&) override {
        // Kept for openRecord(), which picks the left or right record file by it.
        isLeft_ = isLeft;
        unitState = engine::UnitState::Connected;
        return true;
    }
    void disconnect() override {}
    void setWindow(int, int, int) override {}
    void setLateralOffset(int) override {}
    void setPositionSource(engine::PositionSource*) override {}
    void attach(engine::PassageFeed* f) override { feed = f; }
    bool startAcquisition() override {
        // Goes straight to BackgroundReady and reports the link as up in the same call, as there
        // is no scanner whose background would have to be taken first.
        unitState = engine::UnitState::BackgroundReady;
        setLinkState(engine::LinkState::Up);
        return true;
    }
    void startBackground() override {}
    void abandonBackground() override {}
    bool readBackground(const std::string&) override { return true; }
    void openRecord(const std::string& base) override {
        const std::string suffix = isLeft_ ? engine::kLeftRecordSuffix : engine::kRightRecordSuffix;
        // The whole recording is in place when this returns, so measure() and closeRecord() have
        // nothing to write. Without overwrite_existing, copy_file would throw if a file of that
        // name were already there.
        std::filesystem::copy_file(recorded_ + suffix, base + suffix,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void closeRecord() override {}
    void measure() override { unitState = engine::UnitState::Measuring; }
    void wait() override { unitState = engine::UnitState::Waiting; }
    void stop() override { unitState = engine::UnitState::Stopped; }
    engine::UnitState state() const override { return unitState; }

private:
    std::string recorded_;
    bool isLeft_ = true;
};

// A front scanner that sees nothing: distance 0, not active and in state Waiting whatever is
// called. It writes no record, so the passage comes from the side units alone.
class IdleFrontUnit : public engine::FrontScannerUnit {
public:
    int distance() const override { return 0; }
    bool isActive() const override { return false; }
    bool connect(const engine::StationConfig&) override { return true; }
    void disconnect() override {}
    void setWindow(int, int, int) override {}
    bool computeWatchArea(int, int) override { return true; }
    bool startAcquisition() override {
        setLinkState(engine::LinkState::Up);
        return true;
    }
    void openRecord(const std::string&) override {}
    void closeRecord() override {}
    void measure() override {}
    void wait() override {}
    void stop() override {}
    engine::UnitState state() const override { return engine::UnitState::Waiting; }
};

// Records the passage into dir and returns its base path, to which the side suffixes are added.
// The caller has to keep dir alive while the units copy from it. A failed step ends the program,
// as there would be nothing to replay.
std::string recordTruck(const QTemporaryDir& dir) {
    std::string error;
    const auto catalogue = lanesim::Catalogue::load(lanesim::defaultCataloguePath(), &error);
    const auto lane = lanesim::loadLaneConfig(lanesim::defaultLaneIniPath(), &error);
    const lanesim::VehicleModel* truck = catalogue ? catalogue->find("H11") : nullptr;
    lanesim::PassageOptions options;
    options.speed = 1000;
    const auto recorded =
        truck && lane ? lanesim::recordPassage(*truck, *lane, options, dir.path().toStdString(), &error) : std::nullopt;
    if (!recorded) {
        std::cerr << "cannot record the benchmark passage: " << error << "\n";
        std::exit(1);
    }
    return recorded->basePath;
}

void BM_FallingEdgeToResult(benchmark::State& state) {
    QTemporaryDir recordings, station;
    const std::string recorded = recordTruck(recordings);
    const QString previous = QDir::currentPath();
    // Datas/0, VMTemp and the configured picture directory are relative paths, so this has to come
    // before the folders are made and the engine is built.
    QDir::setCurrent(station.path());
    QDir().mkpath(QStringLiteral("Datas/0"));
    QDir().mkpath(QStringLiteral("VMTemp"));

    engine::EngineUnits units;
    auto left = std::make_unique<ReplayingSideUnit>(recorded);
    auto right = std::make_unique<ReplayingSideUnit>(recorded);
    // Ownership moves on to the engine below; this plain pointer stays valid while profilon lives
    // and is used to reach the feed.
    ReplayingSideUnit* leftUnit = left.get();
    units.left = std::move(left);
    units.right = std::move(right);
    units.front = std::make_unique<IdleFrontUnit>();
    units.pinSensor = engine::EngineUnits::disconnected().pinSensor;
    engine::StationConfig config = engine::StationConfig::load(lanesim::defaultLaneIniPath());
    config.pictureDirectory = "VMTemp";
    engine::Profilon profilon(config, std::move(units));
    profilon.setMeasureType(engine::measure::Truck);
    profilon.setPictureRenderer(engine::pictures::modelPictureRenderer());
    bool measured = true;
    // A direct connection runs the lambda on the emitting thread and so needs no event loop, which
    // this program does not run. One unmeasured passage turns the flag false for good.
    QObject::connect(&profilon, &engine::Profilon::Evaluated, &profilon,
                     [&measured](const engine::MeasurementResult& r) { measured = measured && r.measured(); },
                     Qt::DirectConnection);
    if (!profilon.initialise()) {
        state.SkipWithError("engine did not start");
        return;
    }
    engine::SideProfile seen;
    for (auto _ : state) {
        state.PauseTiming();
        profilon.resetPassage();
        profilon.startMeasure();
        leftUnit->feed->sideScanTaken(true, true, &seen); // the vehicle enters: records open
        // With the entering scan, the left side has taken kWindowLength - 1 scans after this loop,
        // so the timed empty scan below is its kWindowLength-th. Scans of the right side go
        // through the same feed, with false as the first argument.
        for (int scan = 0; scan < engine::PresenceTracker::kWindowLength - 2; ++scan) {
            leftUnit->feed->sideScanTaken(true, false, nullptr);
            leftUnit->feed->sideScanTaken(false, false, nullptr);
        }
        state.ResumeTiming();
        leftUnit->feed->sideScanTaken(true, false, nullptr); // the falling edge
        profilon.waitForEvaluations(60000);
    }
    if (!measured)
        state.SkipWithError("a passage was not measured");
    // The engine shuts down before the old directory is restored, while its relative paths still
    // lead into the station directory.
    profilon.shutdown();
    QDir::setCurrent(previous);
}
// Wall time: the evaluation runs on the engine's worker and the pictures on the renderer.
BENCHMARK(BM_FallingEdgeToResult)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

BENCHMARK_MAIN();
