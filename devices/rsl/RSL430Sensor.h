#pragma once

#include "devices/rsl/RslDatagram.h"
#include "devices/scanner/BeamWatch.h"
#include "devices/scanner/FrontSensor.h"

#include <functional>
#include <vector>

namespace devices::rsl {

// An RSL 430 as the station's front scanner: its link is a UDP port the station binds
// (RslProtocol.h); it pairs the two datagrams of each scan and tells how far along the lane the
// nearest object point is. A part of the wrong length is a setting error: the scanner's output
// is not set up as the station expects.
class RSL430Sensor : public scanner::FrontSensor {
public:
    static constexpr int kDefaultRangeEnd =
        scanner::frontModelParameters(engine::FrontModel::Rsl430).defaultRangeEnd;
    static constexpr int kMinimumObjectPoints = 2;

    // rangeEnd: the ini value Calibration/FrontEnd, as the front unit reads it.
    explicit RSL430Sensor(int rangeEnd = kDefaultRangeEnd);

    const scanner::FrontModelParameters& model() const override;
    std::unique_ptr<scanner::ScanProtocol> makeProtocol() const override;
    bool buildBackground(int x, int y) override;
    const std::vector<int>& background() const override { return background_; }
    bool hasBackground() const { return !background_.empty(); }
    // One datagram as received: pairing and, for a completed scan, the object test.
    scanner::SensorReport take(std::string_view datagram) override;
    // The object test over the current scan with the given least number of object points.
    bool isObjectIn(int count);

    int objectDistance() const { return objectDistance_; }
    // Every completed scan's values, before the object test (the commissioning check).
    void setScanObserver(std::function<void(std::uint32_t scanNumber, std::span<const std::uint16_t>)> observer) {
        observer_ = std::move(observer);
    }

private:
    std::vector<int> background_;
    scanner::BeamWindow window_;
    int objectDistance_ = 0;
    RslScanAssembler assembler_;
    std::function<void(std::uint32_t, std::span<const std::uint16_t>)> observer_;
};

} // namespace devices::rsl
