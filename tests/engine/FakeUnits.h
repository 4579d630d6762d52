#pragma once

// Scanner units for the engine's tests: they come up when asked, note what the engine asks of
// them, and hand the test the engine's passage feed, through which the test plays the side
// units' scans. Opening a side record can put a prepared record file in its place.

#include "engine/Profilon.h"
#include "engine/RecordFiles.h"

#include <QObject>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace fixture {

class FakeSideUnit : public engine::SideScannerUnit {
public:
    bool connects = true;
    bool starts = true;
    std::atomic<engine::UnitState> unitState{engine::UnitState::Stopped};
    engine::PassageFeed* feed = nullptr;
    // When set, openRecord copies this passage's record of the unit's side to the new base.
    std::string recordedBase;

    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::string lastCall() const {
        std::lock_guard lock(mutex_);
        return calls_.empty() ? std::string() : calls_.back();
    }

    bool connect(bool isLeft, const engine::StationConfig&) override {
        isLeft_ = isLeft;
        unitState = engine::UnitState::Connected;
        note("connect");
        return connects;
    }
    void disconnect() override { note("disconnect"); }
    void setWindow(int, int, int) override {}
    void setLateralOffset(int offset) override { note("offset " + std::to_string(offset)); }
    void setPositionSource(engine::PositionSource*) override {}
    void attach(engine::PassageFeed* f) override { feed = f; }
    bool startAcquisition() override {
        if (starts) {
            unitState = engine::UnitState::Acquiring;
            setLinkState(engine::LinkState::Up);
        }
        return starts;
    }
    // As the unit's thread would report its link.
    void link(engine::LinkState state) { setLinkState(state); }
    void startBackground() override { unitState = engine::UnitState::BuildingBackground; }
    void abandonBackground() override {
        if (unitState == engine::UnitState::BuildingBackground)
            unitState = engine::UnitState::Acquiring;
    }
    bool readBackground(const std::string&) override { return false; }
    void openRecord(const std::string& base) override {
        note("open " + base);
        if (recordedBase.empty())
            return;
        const std::string suffix = isLeft_ ? engine::kLeftRecordSuffix : engine::kRightRecordSuffix;
        std::filesystem::copy_file(recordedBase + suffix, base + suffix,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void closeRecord() override { note("close"); }
    void measure() override { unitState = engine::UnitState::Measuring; }
    void wait() override {
        unitState = engine::UnitState::Waiting;
        note("wait");
    }
    void stop() override { unitState = engine::UnitState::Stopped; }
    engine::UnitState state() const override { return unitState; }

private:
    void note(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    bool isLeft_ = true;
};

class FakeFrontUnit : public engine::FrontScannerUnit {
public:
    bool connects = true;
    std::atomic<engine::UnitState> unitState{engine::UnitState::Stopped};
    int distance() const override { return 12345; }
    bool isActive() const override { return unitState == engine::UnitState::Measuring; }
    bool connect(const engine::StationConfig&) override { return connects; }
    void disconnect() override {}
    void setWindow(int, int, int) override {}
    bool computeWatchArea(int, int) override { return true; }
    bool startAcquisition() override {
        unitState = engine::UnitState::Acquiring;
        setLinkState(engine::LinkState::Up);
        return true;
    }
    void link(engine::LinkState state) { setLinkState(state); }
    void openRecord(const std::string&) override {}
    void closeRecord() override {}
    void measure() override { unitState = engine::UnitState::Measuring; }
    void wait() override { unitState = engine::UnitState::Waiting; }
    void stop() override { unitState = engine::UnitState::Stopped; }
    engine::UnitState state() const override { return unitState; }
};

struct Station {
    FakeSideUnit* left;
    FakeSideUnit* right;
    FakeFrontUnit* front;
    std::unique_ptr<engine::Profilon> engine;

    // Switched on, with a background, and armed: the side units' scans now count.
    bool arm() {
        if (!engine->initialise())
            return false;
        left->unitState = right->unitState = engine::UnitState::BackgroundReady;
        return engine->startMeasure();
    }
    // One scan of a side unit, as its thread reports it.
    bool scan(bool isLeft, bool objectSeen) {
        static const engine::SideProfile profile;
        return left->feed->sideScanTaken(isLeft, objectSeen, objectSeen ? &profile : nullptr);
    }
    // A vehicle seen by the left unit, then gone from both sides: rising and falling edge.
    void passVehicle(int scansWithObject = 5) {
        for (int i = 0; i < scansWithObject; ++i)
            scan(true, true);
        for (int i = 0; i < engine::PresenceTracker::kWindowLength - 1; ++i) {
            scan(true, false);
            scan(false, false);
        }
    }
};

// Every result the engine hands on, taken on the engine's worker as it is emitted.
class Results {
public:
    explicit Results(engine::Profilon& engine) : engine_(engine) {
        QObject::connect(&engine, &engine::Profilon::Evaluated, &scope_,
                         [this](const engine::MeasurementResult& r) {
                             std::lock_guard lock(mutex_);
                             results_.push_back(r);
                         },
                         Qt::DirectConnection);
    }
    // The results so far, once no evaluation is queued or running.
    std::vector<engine::MeasurementResult> settled(int timeoutMs = 30000) {
        engine_.waitForEvaluations(timeoutMs);
        std::lock_guard lock(mutex_);
        return results_;
    }

private:
    engine::Profilon& engine_;
    QObject scope_;
    std::mutex mutex_;
    std::vector<engine::MeasurementResult> results_;
};

inline Station makeStation(engine::StationConfig config = {}) {
    engine::EngineUnits units = engine::EngineUnits::disconnected();
    auto left = std::make_unique<FakeSideUnit>();
    auto right = std::make_unique<FakeSideUnit>();
    auto front = std::make_unique<FakeFrontUnit>();
    Station s{left.get(), right.get(), front.get(), nullptr};
    units.left = std::move(left);
    units.right = std::move(right);
    units.front = std::move(front);
    s.engine = std::make_unique<engine::Profilon>(std::move(config), std::move(units));
    return s;
}

} // namespace fixture
