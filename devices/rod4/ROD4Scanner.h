#pragma once

#include "devices/UnitThread.h"
#include "devices/rod4/Rod4Link.h"
#include "engine/BackgroundAccumulator.h"
#include "engine/Devices.h"
#include "engine/RecordFiles.h"
#include "engine/ScanClock.h"
#include "engine/StationConfig.h"

#include <atomic>
#include <mutex>
#include <string>

namespace devices {

// One side laser scanner on its own thread: builds the background, tests every scan for an
// object, keeps the live cross-section, hands each measuring scan to the engine and records the
// passage.
class ROD4Scanner : public engine::SideScannerUnit {
    Q_OBJECT

public:
    explicit ROD4Scanner(link::ConnectionFactory factory = link::makeConnection, QObject* parent = nullptr);
    ~ROD4Scanner() override;

    bool connect(bool isLeft, const engine::StationConfig& config) override;
    void disconnect() override;
    void setWindow(int start, int end, int rotate) override;
    void setLateralOffset(int offset) override;
    void setPositionSource(engine::PositionSource* source) override { position_ = source; }
    void attach(engine::PassageFeed* feed) override { feed_ = feed; }
    bool startAcquisition() override;
    void startBackground() override;
    void abandonBackground() override;
    bool readBackground(const std::string& path) override;
    void openRecord(const std::string& base) override;
    void closeRecord() override;
    void measure() override { state_ = engine::UnitState::Measuring; }
    void wait() override { state_ = engine::UnitState::Waiting; }
    void stop() override;
    engine::UnitState state() const override { return state_; }

    bool isLeft() const { return isLeft_; }
    const std::string& lastError() const { return link_.lastError(); }

private:
    void acquisition();
    // Whether the telegram was a scan of this unit's window.
    bool handleTelegram(const std::string& telegram);
    void finishBackground();
    void reportScan(bool objectSeen);
    void showScan() const; // with setupMutex_ held
    void afterLinkLoss(const std::string& why);

    Rod4Link link_;
    engine::ScannerLinkConfig linkConfig_;
    bool isLeft_ = true;
    bool cartesian_ = false;
    int minimumObjectBeams_ = 5;
    std::atomic<engine::UnitState> state_{engine::UnitState::Stopped};
    UnitThread thread_;

    // The scanner's geometry, background and background accumulation: used by the acquisition
    // thread for every scan, replaced from the window's thread (window, background file, a new
    // background). Never held while the engine is called.
    mutable std::mutex setupMutex_;
    engine::SideScannerSetup setup_;
    engine::BackgroundAccumulator accumulator_;

    engine::PositionSource* position_ = nullptr;
    engine::PassageFeed* feed_ = nullptr;

    // Owned by the acquisition thread.
    int distance_ = 0;
    double timeStamp_ = 0;
    engine::ScanClock clock_; // when each scan was taken, from the scanner's scan numbers
    rod4::ROD4Scan scan_;
    std::vector<std::uint16_t> ranges_;
    std::vector<engine::ScanPoint> points_;
    engine::SideProfile liveProfile_;

    // The record is opened and closed by whichever unit's thread sees the vehicle come and go,
    // and written by this unit's thread.
    std::mutex recordMutex_;
    engine::RecordWriter record_;
    std::string recordPath_;
};

} // namespace devices
