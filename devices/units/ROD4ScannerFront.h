#pragma once

#include "devices/units/ScannerLink.h"
#include "devices/units/UnitThread.h"
#include "engine/Devices.h"
#include "engine/RecordFiles.h"

#include <QObject>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace devices {

// The front scanner as the engine's lane-position source: while measuring it reports, scan by
// scan, how far the nearest point of the vehicle is, and records the passage's front record.
// Model 0 (a ROD4 read on this unit's thread) is built in; the SICK LMS (2) and RSL 430 (3)
// sensors come with their own links.
class ROD4ScannerFront : public QObject, public engine::FrontScannerUnit {
    Q_OBJECT

public:
    explicit ROD4ScannerFront(std::string iniPath, ConnectionFactory factory = openConnection,
                              QObject* parent = nullptr);
    ~ROD4ScannerFront() override;

    int distance() const override { return distance_; }
    bool isActive() const override { return state_ == engine::unit::Measuring; }
    bool connect() override;
    void disconnect() override;
    void setWindow(int start, int end, int rotate) override;
    void attach(engine::Profilon*) override {}
    bool computeWatchArea(int depthX, int depthY) override;
    bool startAcquisition() override;
    void openRecord(const std::string& base) override;
    void closeRecord() override;
    void measure() override { state_ = engine::unit::Measuring; }
    void wait() override { state_ = engine::unit::Waiting; }
    void stop() override;
    int state() const override { return state_; }

    const engine::FrontCalibration& calibration() const { return calibration_; }
    int lidarType() const { return lidarType_; }

    // One scan in the measuring state: the object test against the watch area and the
    // 180 mm rule. Returns whether the vehicle was found; public for tests.
    bool measureScan(const std::vector<std::uint16_t>& ranges);

signals:
    void Scanning(int distance);
    void Waiting();
    void SettingError(int code);

private:
    void acquisition();

    std::string iniPath_;
    ScannerLink link_;
    int lidarType_ = 0;
    engine::FrontCalibration calibration_;
    std::vector<int> watchArea_;
    std::atomic<int> state_{engine::unit::Stopped};
    std::atomic<int> distance_{0};
    int previousDistance_ = 0;
    double timeStamp_ = 0;
    UnitThread thread_;

    Leuze::ROD4::ROD4Scan scan_;
    std::vector<std::uint16_t> ranges_;

    std::mutex recordMutex_;
    engine::RecordWriter record_;
    engine::FrontDebugLog log_;
};

} // namespace devices
