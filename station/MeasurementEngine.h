#pragma once

// What the measuring cycle asks of the measurement engine. engine::Profilon is the station's
// (through ProfilonEngine); the cycle's tests put a scripted engine in its place.

#include "engine/States.h"

#include <string>

namespace station {

class MeasurementEngine {
public:
    virtual ~MeasurementEngine() = default;

    virtual bool initialise() = 0;
    virtual bool shutdown() = 0;
    virtual engine::EngineState systemState() = 0;
    virtual bool buildBackground() = 0;
    virtual bool abandonBackground() = 0;
    virtual bool readBackground() = 0;
    virtual bool startMeasure() = 0;
    virtual bool stopMeasure() = 0;
    virtual bool resetPassage() = 0;
    virtual bool cancelMeasurement() = 0;
    virtual bool passageInProgress() const = 0;
    virtual bool evaluateRecording(const std::string& passageBase) = 0;
    virtual void setMeasureType(int measureType) = 0;
    // Whether the light curtain is read (from the next switch-on or start) and its record
    // kept with the passage.
    virtual void setLightCurtainEnabled(bool enabled) = 0;
};

} // namespace station
