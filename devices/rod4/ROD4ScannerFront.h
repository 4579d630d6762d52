#pragma once

#include "devices/FrontUnit.h"
#include "devices/rod4/Rod4Link.h"
#include "devices/rod4/Telegram.h"
#include "engine/ScanSteps.h"

#include <cstdint>
#include <string>
#include <vector>

namespace devices {

// A ROD4 front scanner (model 0) as the engine's lane-position source: while measuring it
// reports, scan by scan, how far the nearest point of the vehicle is, and records the passage's
// front record line by line.
class ROD4ScannerFront : public FrontUnit {
    Q_OBJECT

public:
    explicit ROD4ScannerFront(link::ConnectionFactory factory = link::makeConnection, QObject* parent = nullptr);
    ~ROD4ScannerFront() override;

    // One scan in the measuring state, taken at `time` (process clock, s): the object test
    // against the watch area and the 180 mm rule, the position history, the record line and
    // the report. Returns whether the vehicle was found.
    bool measureScan(const std::vector<std::uint16_t>& ranges, double time);

protected:
    bool connectLink(const engine::StationConfig& config) override;
    std::vector<int> buildWatchArea(const engine::FrontCalibration& calibration, int depthX, int depthY) override;
    scanner::TelegramUse handleTelegram(const std::string& telegram, double arrival) override;
    void acquisitionStarting() override;

private:
    void showScan() const;

    Rod4Link* rod4_; // link_, as the ROD4 link it is

    // Owned by the unit's thread.
    engine::FrontPosition position_;
    rod4::ROD4Scan scan_;
    std::vector<std::uint16_t> ranges_;
};

} // namespace devices
