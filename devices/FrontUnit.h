#pragma once

#include "devices/FrontRecord.h"
#include "devices/UnitThread.h"
#include "devices/scanner/ScanLink.h"
#include "engine/Devices.h"
#include "engine/PositionHistory.h"
#include "engine/RecordFiles.h"
#include "engine/ScanClock.h"
#include "engine/StationConfig.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace devices {

// What every front unit is, whatever its scanner: the engine's lane-position source. It keeps
// the front calibration and the watch area (the empty lane the scans are compared with), the
// lane position with its recent history for the side scans, the passage's front record and the
// debug log, and runs its scanner's link (scanner/ScanLink.h) on a thread of its own. A model's
// unit makes the link and says what each telegram means.
class FrontUnit : public engine::FrontScannerUnit {
    Q_OBJECT
public:
    ~FrontUnit() override;

    int distance() const override { return distance_; }
    int distanceAt(double time) const override;
    bool isActive() const override { return state_ == engine::UnitState::Measuring; }
    // Takes the calibration's height, Front2Start and FrontFilterNum, then connects the link.
    bool connect(const engine::StationConfig& config) override;
    void disconnect() override;
    void setWindow(int start, int end, int rotate) override;
    bool computeWatchArea(int depthX, int depthY) override;
    bool startAcquisition() override;
    // The record's two header lines: window and height, then the watch area.
    void openRecord(const std::string& base) override;
    void closeRecord() override;
    void measure() override { state_ = engine::UnitState::Measuring; }
    void wait() override { state_ = engine::UnitState::Waiting; }
    void stop() override;
    engine::UnitState state() const override { return state_; }

    engine::FrontCalibration calibration() const;

protected:
    explicit FrontUnit(QObject* parent);
    // For the destructor of a model's unit: the thread stops and the link closes while the
    // parts the thread uses are still there.
    void finish();

    // The model's link for this configuration, in link_, connected; false when the unit cannot
    // measure with it.
    virtual bool connectLink(const engine::StationConfig& config) = 0;
    // The watch area for floor depth depthY and wall distance depthX (mm); empty when none can
    // be built.
    virtual std::vector<int> buildWatchArea(const engine::FrontCalibration& calibration, int depthX, int depthY) = 0;
    // One telegram, read at `arrival` (process clock, s), on the unit's thread.
    virtual scanner::TelegramUse handleTelegram(const std::string& telegram, double arrival) = 0;
    // Before the receive loop starts, and after the link closed.
    virtual void acquisitionStarting() {}
    virtual void acquisitionEnded() {}

    // For handleTelegram. Between passages: the record closed, the position from nothing,
    // Waiting emitted.
    void betweenPassages();
    // The vehicle seen `distance` mm from the scanner in the scan taken at `taken`.
    void placeVehicle(double taken, int distance);
    void setDistance(int distance) { distance_ = distance; }
    // When the scan the scanner numbered `number` was taken, read at `arrival`, by a scanner
    // that takes a scan every `period` seconds (engine/ScanClock.h).
    double scanTaken(std::int64_t number, double arrival, double period) {
        return clock_.taken(number, arrival, period);
    }
    bool recordOpen() { return record_.isOpen(); }
    void writeRecordLine(const std::string& line) { record_.writeLine(line); }
    void writeLog(const std::string& line) { log_.write(line); }

    std::unique_ptr<scanner::ScanLink> link_;

    // Geometry and watch area: set from the window's thread, read by the unit's thread and by
    // openRecord (from a side unit's thread).
    mutable std::mutex setupMutex_;
    engine::FrontCalibration calibration_;
    std::vector<int> watchArea_;

private:
    void acquisition();

    std::atomic<engine::UnitState> state_{engine::UnitState::Stopped};
    std::atomic<int> distance_{0}; // mm; read by the side units' threads
    bool linked_ = false;          // connect succeeded: the receive loop may run
    UnitThread thread_;
    engine::ScanClock clock_; // the unit's thread's

    // Recent positions with their times, read by the side units' threads.
    mutable std::mutex historyMutex_;
    engine::PositionHistory history_;

    FrontRecord record_;
    engine::FrontDebugLog log_;
};

} // namespace devices
