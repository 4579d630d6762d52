#pragma once

#include "devices/FrontUnit.h"
#include "devices/scanner/FrontSensor.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace devices {

// The front unit for the scanners that find the vehicle themselves: a SICK LMS (model 2) or an
// RSL 430 (model 3) reports every scan's nearest object point along the lane, and this unit
// turns those reports into the engine's lane position. Which scanner it is, is its sensor's
// business (scanner/FrontSensor.h).
class SensorFrontUnit : public FrontUnit {
    Q_OBJECT
public:
    explicit SensorFrontUnit(engine::FrontModel model, QObject* parent = nullptr);
    ~SensorFrontUnit() override;

    engine::FrontModel model() const { return model_; }

    // What one telegram of the scanner told, read at `arrival` (process clock, s): the lane
    // position while measuring, kept at the moment the scanner took the scan, a fresh start
    // while waiting, a setting error passed on.
    scanner::TelegramUse takeReport(const scanner::SensorReport& report, double arrival);

protected:
    bool connectLink(const engine::StationConfig& config) override;
    std::vector<int> buildWatchArea(const engine::FrontCalibration& calibration, int depthX, int depthY) override;
    scanner::TelegramUse handleTelegram(const std::string& telegram, double arrival) override;
    void acquisitionStarting() override;
    void acquisitionEnded() override;

private:
    engine::FrontModel model_;
    // The scanner, made by connect for the model and the configuration; used by the receive
    // loop and by computeWatchArea, under its lock.
    std::mutex sensorMutex_;
    std::unique_ptr<scanner::FrontSensor> sensor_;
};

} // namespace devices
