#pragma once

#include "devices/units/ScannerLink.h"
#include "devices/units/UnitThread.h"
#include "engine/BackgroundAccumulator.h"
#include "engine/Devices.h"
#include "engine/RecordFiles.h"

#include <QObject>

#include <atomic>
#include <mutex>
#include <string>

namespace devices {

// One side laser scanner on its own thread: builds the background, tests every scan for an
// object, keeps the live cross-section, feeds the engine's presence logic and records the
// passage.
class ROD4Scanner : public QObject, public engine::SideScannerUnit {
    Q_OBJECT

public:
    explicit ROD4Scanner(std::string iniPath, ConnectionFactory factory = openConnection,
                         QObject* parent = nullptr);
    ~ROD4Scanner() override;

    bool connect(bool isLeft) override;
    void disconnect() override;
    void setWindow(int start, int end, int rotate) override;
    void setPositionSource(engine::PositionSource* source) override { position_ = source; }
    void attach(engine::Profilon* engine) override { engine_ = engine; }
    bool startAcquisition() override;
    void startBackground() override;
    bool readBackground(const std::string& path) override;
    void openRecord(const std::string& base) override;
    void closeRecord() override;
    void measure() override { state_ = engine::unit::Measuring; }
    void wait() override { state_ = engine::unit::Waiting; }
    void stop() override;
    int state() const override { return state_; }
    engine::SideScannerSetup& setup() override { return setup_; }

    bool isLeft() const { return isLeft_; }
    bool linkLost() const { return linkLost_; }
    const std::string& lastError() const { return link_.lastError(); }

signals:
    void Scanning(int distance);
    void Waiting();
    void BackgroundOK();
    // The scanner stopped answering (connection closed or failed) while the unit ran.
    void LinkLost(QString text);

private:
    void acquisition();
    void handleTelegram(const std::string& telegram);
    void accumulateBackground(const std::vector<std::uint16_t>& ranges);
    void measureScan(const std::vector<std::uint16_t>& ranges);
    void reportPresence(bool objectSeen, const std::vector<std::uint16_t>* ranges);
    void endAfterLinkLoss();

    std::string iniPath_;
    ScannerLink link_;
    bool isLeft_ = true;
    bool cartesian_ = false;
    int measureStart_ = 0;
    std::atomic<int> state_{engine::unit::Stopped};
    std::atomic<bool> linkLost_{false};
    UnitThread thread_;

    engine::SideScannerSetup setup_;
    engine::BackgroundAccumulator accumulator_;
    engine::PositionSource* position_ = nullptr;
    engine::Profilon* engine_ = nullptr;
    int distance_ = 0;
    int previousDistance_ = 0;
    double timeStamp_ = 0;

    // Per-scan storage reused by the acquisition thread.
    Leuze::ROD4::ROD4Scan scan_;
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
