/*
 * Adapts engine::Profilon to the interface the measuring cycle drives, by forwarding each call
 * unchanged. It holds no state beyond the reference, so the order of calls and the handling of
 * refusals stay with the caller and the engine.
 */
#pragma once

#include "engine/Profilon.h"
#include "station/MeasurementEngine.h"

namespace station {

// The station's engine as the cycle sees it.
class ProfilonEngine final : public MeasurementEngine {
public:
    // Only a reference is kept: the engine is not owned and must outlive this adapter.
    explicit ProfilonEngine(engine::Profilon& engine) : engine_(engine) {}

    // The engine's bool is passed straight back, here and in the calls below, so the cycle sees a
    // refusal as the engine gave it.
    bool initialise() override { return engine_.initialise(); }
    bool shutdown() override { return engine_.shutdown(); }
    engine::EngineState systemState() override { return engine_.systemState(); }
    bool buildBackground() override { return engine_.buildBackground(); }
    bool abandonBackground() override { return engine_.abandonBackground(); }
    bool readBackground() override { return engine_.readBackground(); }
    bool startMeasure() override { return engine_.startMeasure(); }
    bool stopMeasure() override { return engine_.stopMeasure(); }
    bool resetPassage() override { return engine_.resetPassage(); }
    bool cancelMeasurement() override { return engine_.cancelMeasurement(); }
    bool passageInProgress() const override { return engine_.passageInProgress(); }
    bool evaluateRecording(const std::string& passageBase) override {
        return engine_.evaluateRecording(passageBase);
    }
    void setMeasureType(int measureType) override { engine_.setMeasureType(measureType); }
    void setLightCurtainEnabled(bool enabled) override { engine_.setLightCurtainEnabled(enabled); }

private:
    engine::Profilon& engine_;
};

} // namespace station
