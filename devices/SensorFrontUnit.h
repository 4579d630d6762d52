#pragma once

#include "engine/Devices.h"
#include "engine/PositionHistory.h"
#include "devices/FrontRecord.h"
#include "engine/RecordFiles.h"
#include "engine/StationConfig.h"

#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace devices::sick {
class SickLMSSensor;
}
class RSL430Socket;

namespace devices {

class ThreadCallAnchor;

// The front unit for the scanners that find the vehicle themselves: a SICK LMS (model 2) or an
// RSL 430 (model 3) reports every scan's nearest object point along the lane, and this unit
// turns those reports into the engine's lane position. The sensor runs on an event-loop thread
// the unit owns, so it works under the window, the headless station and the tests alike.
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

public slots:
    // The sensor's report: the nearest object point along the lane (mm), 0 for none.
    void sensorScanning(int dist);
    void sensorSettingError(int code);

private:
    // Runs f on the sensor's thread and waits for it.
    void onSensorThread(const std::function<void()>& f);
    // On the sensor's thread: the link's state from when the sensor last reported.
    void watchLink();
    void destroySensor();

    engine::FrontModel model_;
    std::atomic<engine::UnitState> state_{engine::UnitState::Stopped};
    std::atomic<int> distance_{0}; // mm; read by the side units' threads

    QThread thread_;
    ThreadCallAnchor* anchor_ = nullptr; // lives on thread_: the context of every call made there
    sick::SickLMSSensor* sick_ = nullptr; // lives on thread_
    RSL430Socket* rsl_ = nullptr;           // lives on thread_
    // The link as the sensor's reports show it; used on thread_ only. A sensor reports every
    // scan it could read, so reports that stop mean a lost or garbled link.
    QTimer* linkTimer_ = nullptr; // lives on thread_
    engine::TelegramWatch watch_;
    // A SICK whose connection ended is connected again (start telegrams and all) after
    // engine::reconnectPauseMs; thread_ only.
    std::string address_; // "address:port", for the log
    bool retrying_ = false;
    int attempt_ = 0;
    double retryAt_ = 0;

    mutable std::mutex setupMutex_;
    engine::FrontCalibration calibration_;
    std::vector<int> watchArea_; // the sensor's background, for the front record

    mutable std::mutex historyMutex_;
    engine::PositionHistory history_;

    FrontRecord record_;
    engine::FrontDebugLog log_;
};

} // namespace devices
