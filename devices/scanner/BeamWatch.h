#pragma once

// The empty-lane background and the object test of the front scanners that report a lane
// position themselves (SICK LMS and RSL 430). Beam j of a scan points j angle steps away from
// the vertical towards the arriving vehicles; a range d then lies d*sin(angle) along the lane.
// The background is the lane's floor y mm below the scanner up to the corner where it meets a
// wall x mm along the lane, and that wall beyond.

#include "devices/scanner/FrontModels.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace devices::scanner {

// The scanner's angle tables: entry i holds sin (cos) of i angle steps.
class AngleTables {
public:
    AngleTables(double stepDegrees, int sineEntries, int cosineEntries);
    explicit AngleTables(const FrontModelParameters& model)
        : AngleTables(model.angleStepDegrees, model.sineEntries, model.cosineEntries) {}
    double stepsPerRadian() const { return stepsPerRadian_; }
    // Out-of-table entries read as nullopt (a window that does not fit the scanner).
    std::optional<double> sine(int i) const;
    std::optional<double> cosine(int i) const;

private:
    double stepsPerRadian_;
    std::vector<double> sine_;
    std::vector<double> cosine_;
};

// The SICK LMS at 1/6 degree: sines 0 to 99.83 degrees, cosines 0 to 94.83 degrees.
const AngleTables& sickAngleTables();
// The RSL 430 at 0.1 degree: sines 0 to 179.9 degrees, cosines 0 to 89.9 degrees.
const AngleTables& rslAngleTables();

struct BeamWindow {
    int rangeStart = 0;
    int rangeEnd = 0; // exclusive
    int rotation = 0; // index offset into the angle tables
    int pointCount() const { return rangeEnd - rangeStart; }
};

// The background of pointCount entries (mm) for floor depth y and wall distance x (mm); empty
// when x or y is not positive or the window leaves the angle tables.
std::vector<int> buildBackground(const AngleTables& tables, const BeamWindow& window, int pointCount, int x, int y);

struct BeamDetection {
    bool found = false; // at least the minimum number of object points
    int count = 0;      // smooth object points
    int nearest = 0;    // mm along the lane, when found
};

// Points range start .. range end - 1 of values: an object point stands more than 50 mm in
// front of the background and within 0.63 % of its range from both neighbours (the window's
// first point from its successor only, the last from its predecessor only). The caller makes
// sure values and background cover the range; out-of-range points are not tested.
BeamDetection detectObject(const AngleTables& tables, const BeamWindow& window, std::span<const std::uint16_t> values,
                         std::span<const int> background, int minimum);

} // namespace devices::scanner
