#pragma once

#include "engine/Types.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

constexpr int kBeamsPerScan = 529;             // beams 0..528 of a ROD4 scan
constexpr double kBeamStepRad = 0.006283185;   // 0.36 degree
constexpr double kRecordBeamStepRad = 0.00628; // the step the record variant of the object test uses
constexpr int kNoEchoRange = 10001;            // mm; this or more is no echo

// Beam i points at (i - 14) * 0.36 degree: beam 14 horizontal, 264 straight down, 514 horizontal
// the other way. Beams 0..528 come from tables; any other index is computed, never indexed.
double beamAngle(int beam);
double beamSin(int beam);
double beamCos(int beam);

// Truncates toward zero into an int, saturating at the int range; NaN gives 0.
inline int truncToInt(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// truncToInt of a value that cannot be NaN: the saturation is a clamp, without branches in
// loops over every beam.
inline int truncFiniteToInt(double value) {
    // Written as the processors' max and min instructions compare (second operand on a tie).
    constexpr double low = INT_MIN;
    constexpr double high = INT_MAX;
    value = value > low ? value : low;
    value = value < high ? value : high;
    return static_cast<int>(value);
}

struct LanePoint {
    int x = 0; // mm, lateral
    int y = 0; // mm, height above ground
};

// Conversion 1: side beam k of the window, no rotation (dimension computation).
LanePoint sideComputationPoint(bool isLeft, const ScannerCalibration& cal, int k, double range);
// Conversion 1 for every scan of one window (a record's): the beam directions are looked up
// once, the points come out as sideComputationPoint gives them.
class SideWindowGeometry {
public:
    SideWindowGeometry() = default;
    // Window indices 0..beams-1.
    SideWindowGeometry(bool isLeft, const ScannerCalibration& cal, int beams);

    LanePoint point(int k, std::uint16_t range) const {
        // The side's sign sits in the cosine: r * -c is exactly -r * c. A scanner's range keeps
        // both finite.
        return {truncFiniteToInt(range * lateral_[k] - offset_),
                truncFiniteToInt(height_ - range * vertical_[k])};
    }
    // Whether every point of the window lies inside the int range whatever the range (the
    // offset and height are a lane's, not a corrupt file's): then pointInRange gives point.
    bool pointsFitInt() const { return pointsFitInt_; }
    LanePoint pointInRange(int k, std::uint16_t range) const {
        return {static_cast<int>(range * lateral_[k] - offset_),
                static_cast<int>(height_ - range * vertical_[k])};
    }

private:
    std::vector<double> lateral_;  // cos(theta), negated for the right side
    std::vector<double> vertical_; // sin(theta)
    double offset_ = 0;
    double height_ = 0;
    bool pointsFitInt_ = true;
};

// Conversion 2: as conversion 1 with theta(start + k + rotate) (live profile and view).
LanePoint sideLivePoint(bool isLeft, const ScannerCalibration& cal, int k, double range);

// Conversion 3: raw scan as shown in the 3D view; v is the depth below the scanner.
struct DisplayPoint {
    double h = 0;
    double v = 0;
};
DisplayPoint sideDisplayPoint(bool isLeft, const ScannerCalibration& cal, int k, double range);

// Conversion 4: horizontal distance of front beam k, |d*cos(theta(start + k + rotate))|.
int frontHorizontalDistance(const FrontCalibration& cal, int k, double range);

// Conversion 5: the front unit's synthetic background (watch area) for the window of cal,
// a horizontal line depthY below the scanner meeting a vertical line depthX away along the lane.
std::vector<int> frontWatchArea(const FrontCalibration& cal, int depthX, int depthY);

} // namespace engine
