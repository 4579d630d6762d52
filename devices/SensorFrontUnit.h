#pragma once

#include "devices/FrontRecord.h"
#include "devices/UnitThread.h"
#include "devices/scanner/FrontSensor.h"
#include "devices/scanner/ScanLink.h"
#include "engine/Devices.h"
#include "engine/PositionHistory.h"
#include "engine/RecordFiles.h"
#include "engine/StationConfig.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace devices {

// The front unit for the scanners that find the vehicle themselves: a SICK LMS (model 2) or an
// RSL 430 (model 3) reports every scan's nearest object point along the lane, and this unit
// turns those reports into the engine's lane position. The scanner's link runs the receive loop
// every scanner link runs, on the unit's own thread.
class SensorFrontUnit : public engine::FrontScannerUnit {
    Q_OBJECT
public:
    explicit SensorFrontUnit(engine::FrontModel model, QObject* parent = nullptr);
    ~SensorFrontUnit() override;

    int distance() const override { return distance_; }
    int distanceAt(double time) const override;
    bool isActive() const override { return state_ == engine::UnitState::Measuring; }
    bool connect(const engine::StationConfig& config) override;
    void disconnect() override;
    void setWindow(int start, int end, int rotate) override;
    bool computeWatchArea(int depthX, int depthY) override;
    bool startAcquisition() override;
    void openRecord(const std::string& base) override;
    void closeRecord() override;
    void measure() override { state_ = engine::UnitState::Measuring; }
    void wait() override { state_ = engine::UnitState::Waiting; }
    void stop() override;
    engine::UnitState state() const override { return state_; }

    engine::FrontModel model() const { return model_; }

    // What one telegram of the scanner told, read at `arrival` (process clock, s): the lane
    // position while measuring, a fresh start while waiting, a setting error passed on.
    scanner::TelegramUse takeReport(const scanner::SensorReport& report, double arrival);

private:
    void acquisition();
    scanner::TelegramUse handleTelegram(const std::string& telegram);

    engine::FrontModel model_;
    std::atomic<engine::UnitState> state_{engine::UnitState::Stopped};
    std::atomic<int> distance_{0}; // mm; read by the side units' threads
    UnitThread thread_;

    // The scanner and its link, made by connect for the model and the configuration. The
    // sensor is used by the receive loop and by computeWatchArea, under its lock.
    std::mutex sensorMutex_;
    std::unique_ptr<scanner::FrontSensor> sensor_;
    std::unique_ptr<scanner::ScanLink> link_;
    bool linked_ = false; // connect succeeded: the receive loop may run

    mutable std::mutex setupMutex_;
    engine::FrontCalibration calibration_;
    std::vector<int> watchArea_; // the sensor's background, for the front record

    mutable std::mutex historyMutex_;
    engine::PositionHistory history_;

    FrontRecord record_;
    engine::FrontDebugLog log_;
};

} // namespace devices
