#pragma once

// Units for a station without a lane: they never connect, but a side unit keeps the geometry
// and background a replayed record gives it.

#include "engine/Devices.h"

namespace engine {

class DisconnectedSideUnit : public SideScannerUnit {
public:
    bool connect(bool isLeft) override;
    void disconnect() override {}
    void setWindow(int start, int end, int rotate) override;
    void setPositionSource(PositionSource*) override {}
    void attach(Profilon*) override {}
    bool startAcquisition() override { return false; }
    void startBackground() override {}
    bool readBackground(const std::string& path) override;
    void openRecord(const std::string&) override {}
    void closeRecord() override {}
    void measure() override {}
    void wait() override {}
    void stop() override { state_ = unit::Stopped; }
    int state() const override { return state_; }
    SideScannerSetup& setup() override { return setup_; }

private:
    SideScannerSetup setup_;
    int state_ = unit::Stopped;
};

class DisconnectedFrontUnit : public FrontScannerUnit {
public:
    int distance() const override { return 0; }
    bool isActive() const override { return false; }
    bool connect() override;
    void disconnect() override {}
    void setWindow(int, int, int) override {}
    void attach(Profilon*) override {}
    bool computeWatchArea(int, int) override { return true; }
    bool startAcquisition() override { return false; }
    void openRecord(const std::string&) override {}
    void closeRecord() override {}
    void measure() override {}
    void wait() override {}
    void stop() override { state_ = unit::Stopped; }
    int state() const override { return state_; }

private:
    int state_ = unit::Stopped;
};

class DisconnectedPinSensor : public PinPositionSensor {
public:
    int distance() const override { return 0; }
    bool isActive() const override { return false; }
    bool start() override { return false; }
    void stop() override {}
};

} // namespace engine
