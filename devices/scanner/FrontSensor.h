#pragma once

// A front scanner that finds the vehicle itself (SICK LMS, RSL 430): it watches its beams
// against an empty-lane background built from FrontX and FrontY and tells, for every scan, how
// far along the lane the nearest object point is. The front unit drives every such model
// through this one interface: the link comes from its protocol, the lane position from the
// reports its telegrams give.

#include "devices/scanner/FrontModels.h"
#include "devices/scanner/ScanLink.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace devices::scanner {

// What one telegram of such a scanner told.
struct SensorReport {
    enum class Kind {
        NotAScan,     // an answer to a command, half of a scan, a scan that cannot be read
        Scan,         // a scan was read
        SettingError, // the scanner's output is not set up as the station expects
    };
    Kind kind = Kind::NotAScan;
    // Scan: the nearest object point along the lane (mm), 0 when the scan found none (or the
    // background is not built); empty when it found one at the scanner's foot (0 mm along the
    // lane), which is not a position worth reporting.
    std::optional<int> position;
    // Scan: the scanner's own number of the scan and the time from one number to the next (s);
    // no number from a scanner that does not count its scans.
    std::optional<std::int64_t> scanNumber;
    double scanPeriod = 0;
    int settingError = 0; // SettingError: which part of the scan (0 or 1) was wrong

    static SensorReport notAScan() { return {}; }
    static SensorReport scan(std::optional<int> position, std::optional<std::int64_t> number, double period) {
        return {Kind::Scan, position, number, period, 0};
    }
    static SensorReport settingErrorOf(int part) { return {Kind::SettingError, std::nullopt, std::nullopt, 0, part}; }
};

class FrontSensor {
public:
    virtual ~FrontSensor() = default;

    virtual const FrontModelParameters& model() const = 0;
    // What the scanner speaks over its link.
    virtual std::unique_ptr<ScanProtocol> makeProtocol() const = 0;
    // The empty-lane background for floor depth y and wall distance x (mm); false when none
    // can be built from them.
    virtual bool buildBackground(int x, int y) = 0;
    virtual const std::vector<int>& background() const = 0;
    // One telegram as the protocol cut it.
    virtual SensorReport take(std::string_view telegram) = 0;
    // The scans start and stop coming (a sensor that records them opens and closes its record).
    virtual void started() {}
    virtual void stopped() {}
};

} // namespace devices::scanner
