/*
 * Implements the side, front and pin sensor interfaces with no hardware behind them, so the usual
 * sequence of calls can be made on them. Starting an acquisition reports failure, while measure()
 * and wait() return at once. Connecting and stopping are what change a unit's state; windows,
 * positions and records handed in are dropped.
 */
#pragma once

// Units for a station without a lane, and for a front scanner model this build has no link
// for: they never connect.

#include "engine/Devices.h"

namespace engine {

class DisconnectedSideUnit : public SideScannerUnit {
public:
    bool connect(bool, const StationConfig&) override;
    void disconnect() override {}
    void setWindow(int, int, int) override {}
    void setLateralOffset(int) override {}
    // The pointer is not kept, so the source need not outlive this unit.
    void setPositionSource(PositionSource*) override {}
    void attach(PassageFeed*) override {}
    bool startAcquisition() override { return false; }
    void startBackground() override {}
    void abandonBackground() override {}
    bool readBackground(const std::string&) override { return false; }
    void openRecord(const std::string&) override {}
    void closeRecord() override {}
    void measure() override {}
    void wait() override {}
    void stop() override { state_ = UnitState::Stopped; }
    UnitState state() const override { return state_; }

private:
    UnitState state_ = UnitState::Stopped;
};

class DisconnectedFrontUnit : public FrontScannerUnit {
public:
    // why: logged when the engine tries to connect ("no front scanner configured", ...).
    explicit DisconnectedFrontUnit(std::string why = "no front scanner in this station")
        : why_(std::move(why)) {}
    // A constant that carries no reading; isActive() stays false beside it.
    int distance() const override { return 0; }
    bool isActive() const override { return false; }
    bool connect(const StationConfig&) override;
    void disconnect() override {}
    void setWindow(int, int, int) override {}
    // Reports success though nothing is computed; the refusal comes from connect() and
    // startAcquisition().
    bool computeWatchArea(int, int) override { return true; }
    bool startAcquisition() override { return false; }
    void openRecord(const std::string&) override {}
    void closeRecord() override {}
    void measure() override {}
    void wait() override {}
    void stop() override { state_ = UnitState::Stopped; }
    UnitState state() const override { return state_; }

private:
    std::string why_;
    UnitState state_ = UnitState::Stopped;
};

// Unlike the two units it keeps no state: start() fails each time, so stop() has nothing to undo.
class DisconnectedPinSensor : public PinPositionSensor {
public:
    int distance() const override { return 0; }
    bool isActive() const override { return false; }
    bool start() override { return false; }
    void stop() override {}
};

} // namespace engine
