#pragma once

#include "devices/UnitThread.h"
#include "devices/rod4/Rod4Link.h"
#include "engine/Devices.h"
#include "engine/PositionHistory.h"
#include "engine/ScanClock.h"
#include "devices/FrontRecord.h"
#include "engine/RecordFiles.h"
#include "engine/ScanSteps.h"
#include "engine/StationConfig.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace devices {

// A ROD4 front scanner as the engine's lane-position source: while measuring it reports, scan
// by scan, how far the nearest point of the vehicle is, and records the passage's front record.
class ROD4ScannerFront : public engine::FrontScannerUnit {
    Q_OBJECT

public:
    explicit ROD4ScannerFront(link::ConnectionFactory factory = link::makeConnection, QObject* parent = nullptr);
    ~ROD4ScannerFront() override;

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

    engine::FrontCalibration calibration() const;

    // One scan in the measuring state, taken at `time` (process clock, s): the object test
    // against the watch area and the 180 mm rule, the position history, the record line and
    // the report. Returns whether the vehicle was found.
    bool measureScan(const std::vector<std::uint16_t>& ranges, double time);

private:
    void acquisition();
    bool handleTelegram(const std::string& telegram); // whether it was a scan of the window
    void showScan() const;

    Rod4Link link_;
    std::atomic<engine::UnitState> state_{engine::UnitState::Stopped};
    std::atomic<int> distance_{0}; // mm; read by the side units' threads
    UnitThread thread_;

    // Geometry and watch area: set from the window's thread before the thread starts, read by
    // the thread and by openRecord (from a side unit's thread).
    mutable std::mutex setupMutex_;
    engine::FrontCalibration calibration_;
    std::vector<int> watchArea_;

    // Owned by the acquisition thread.
    engine::FrontPosition position_;
    rod4::ROD4Scan scan_;
    std::vector<std::uint16_t> ranges_;
    engine::ScanClock clock_; // when each scan was taken, from the scanner's scan numbers

    // Recent positions with their times, read by the side units' threads.
    mutable std::mutex historyMutex_;
    engine::PositionHistory history_;

    FrontRecord record_;
    engine::FrontDebugLog log_;
};

} // namespace devices
