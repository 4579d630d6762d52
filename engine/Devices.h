#pragma once

// What the engine needs of the devices around it. The scanner units, the pin-position sensor
// and the light curtain implement these; the engine never sees a socket or a port.

#include "engine/PassageData.h"

#include <string>

namespace engine {

class Profilon;

// Unit states shared by the side and front units.
namespace unit {
constexpr int Stopped = 1;
constexpr int Connected = 2;
constexpr int Acquiring = 3;       // thread running, no background yet
constexpr int BuildingBackground = 5;
constexpr int BackgroundReady = 6;
constexpr int Waiting = 8;         // between passages
constexpr int Measuring = 9;
} // namespace unit

// A source of the vehicle's lane position (the front unit or the pin-position sensor).
class PositionSource {
public:
    virtual ~PositionSource() = default;
    virtual int distance() const = 0; // mm
    // Whether the distance is current: the front unit while it measures, the pin sensor while
    // it reports.
    virtual bool isActive() const = 0;
};

class SideScannerUnit {
public:
    virtual ~SideScannerUnit() = default;

    virtual bool connect(bool isLeft) = 0;
    virtual void disconnect() = 0;
    virtual void setWindow(int start, int end, int rotate) = 0;
    virtual void setPositionSource(PositionSource* source) = 0;
    // The engine whose presence logic and evaluation the unit feeds (null: none).
    virtual void attach(Profilon* engine) = 0;
    virtual bool startAcquisition() = 0;
    virtual void startBackground() = 0;
    virtual bool readBackground(const std::string& path) = 0;
    virtual void openRecord(const std::string& base) = 0;
    virtual void closeRecord() = 0;
    virtual void measure() = 0;
    virtual void wait() = 0;
    virtual void stop() = 0;
    virtual int state() const = 0;

    // Geometry and background; a replayed record replaces them.
    virtual SideScannerSetup& setup() = 0;
};

class FrontScannerUnit : public PositionSource {
public:
    virtual bool connect() = 0;
    virtual void disconnect() = 0;
    virtual void setWindow(int start, int end, int rotate) = 0;
    virtual void attach(Profilon* engine) = 0;
    virtual bool computeWatchArea(int depthX, int depthY) = 0;
    virtual bool startAcquisition() = 0;
    virtual void openRecord(const std::string& base) = 0;
    virtual void closeRecord() = 0;
    virtual void measure() = 0;
    virtual void wait() = 0;
    virtual void stop() = 0;
    virtual int state() const = 0;
};

// The distance sensor that stands in for the front scanner.
class PinPositionSensor : public PositionSource {
public:
    virtual bool start() = 0;
    virtual void stop() = 0;
};

class LightCurtain {
public:
    virtual ~LightCurtain() = default;
    // 0 the curtain answers; 1 port cannot be opened; 2 reader cannot start; 3 no data.
    virtual int start(PositionSource* source) = 0;
    virtual void startReading() = 0;
    virtual void stop() = 0;
    virtual void closePort() = 0;
    virtual void openRecord(const std::string& base) = 0;
    virtual void closeRecord() = 0;
};

} // namespace engine
