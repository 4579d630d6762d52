/*
 * Turns a scanner's beam index and range into positions in millimetres, for the side scanners and
 * the front one. Sines and cosines come from tables built on first use, and the conversions differ
 * in whether the calibration's rotation is added to the beam. SideWindowGeometry looks up the
 * directions of a whole window ahead, while frontWatchArea goes the other way, from a known shape
 * to the range for each beam.
 */
#include "engine/Geometry.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace engine {
namespace {

constexpr double kDegreesPerBeam = 0.36;
constexpr int kHorizontalBeam = 14;

struct BeamTables {
    std::array<double, kBeamsPerScan> sine{};
    std::array<double, kBeamsPerScan> cosine{};
    BeamTables() {
        for (int i = 0; i < kBeamsPerScan; ++i) {
            const double angle = beamAngle(i);
            sine[i] = std::sin(angle);
            cosine[i] = std::cos(angle);
        }
        // Exact zeros where the beam is straight down or horizontal, so a division by them is
        // caught as such instead of yielding a huge but finite number.
        sine[kHorizontalBeam] = 0.0;
        // Beam 514 is at 180 degrees, where std::sin gives about 1.2e-16 instead of 0.
        sine[kHorizontalBeam + 500] = 0.0;
        cosine[kHorizontalBeam + 250] = 0.0;
    }
};

const BeamTables& tables() {
    // Initialising a local static is guarded by the language, so several threads may make the
    // first call together.
    static const BeamTables instance;
    return instance;
}

bool inTable(int beam) { return beam >= 0 && beam < kBeamsPerScan; }

} // namespace

double beamAngle(int beam) {
    return (beam - kHorizontalBeam) * kDegreesPerBeam * std::numbers::pi / 180.0;
}

double beamSin(int beam) {
    return inTable(beam) ? tables().sine[beam] : std::sin(beamAngle(beam));
}

double beamCos(int beam) {
    return inTable(beam) ? tables().cosine[beam] : std::cos(beamAngle(beam));
}

namespace {

LanePoint sidePoint(bool isLeft, const ScannerCalibration& cal, int beam, double range) {
    // The right side is mirrored. With offset 100 and height 3000, range 1000 at beam 14 gives x
    // 900 and y 3000 on the left, but x -1100 on the right.
    const double horizontal = (isLeft ? range : -range) * beamCos(beam);
    return {truncToInt(horizontal - cal.offset), truncToInt(cal.height - range * beamSin(beam))};
}

} // namespace

LanePoint sideComputationPoint(bool isLeft, const ScannerCalibration& cal, int k, double range) {
    return sidePoint(isLeft, cal, cal.start + k, range);
}

LanePoint sideLivePoint(bool isLeft, const ScannerCalibration& cal, int k, double range) {
    return sidePoint(isLeft, cal, cal.start + k + cal.rotate, range);
}

SideWindowGeometry::SideWindowGeometry(bool isLeft, const ScannerCalibration& cal, int beams)
    : offset_(cal.offset), height_(cal.height) {
    // |range * cos| and |range * sin| never exceed the largest range.
    constexpr long long kLargestRange = 65535;
    // The sums are long long, so an offset near the int limit fails the test instead of wrapping.
    pointsFitInt_ = std::llabs(cal.offset) + kLargestRange < INT_MAX &&
                    std::llabs(cal.height) + kLargestRange < INT_MAX;
    const size_t n = beams > 0 ? static_cast<size_t>(beams) : 0;
    lateral_.resize(n);
    vertical_.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const int beam = cal.start + static_cast<int>(k);
        lateral_[k] = isLeft ? beamCos(beam) : -beamCos(beam);
        vertical_[k] = beamSin(beam);
    }
}

DisplayPoint sideDisplayPoint(bool isLeft, const ScannerCalibration& cal, int k, double range) {
    const int beam = cal.start + k + cal.rotate;
    return {(isLeft ? range : -range) * beamCos(beam) - cal.offset, range * beamSin(beam)};
}

int frontHorizontalDistance(const FrontCalibration& cal, int k, double range) {
    return truncToInt(std::fabs(range * beamCos(cal.start + k + cal.rotate)));
}

std::vector<int> frontWatchArea(const FrontCalibration& cal, int depthX, int depthY) {
    constexpr double kBeamsPerRadian = 159.155;
    // The first window index past the corner where the two lines meet. Equal depths give 45
    // degrees, or 125 beams; with start 14 the split is 376, so without rotation k = 375 (beam
    // 389, 135 degrees) is the last to use the horizontal line.
    const int split = truncToInt(std::atan(static_cast<double>(depthX) / depthY) * kBeamsPerRadian) -
                      cal.start + 265;
    std::vector<int> area(cal.count > 0 ? static_cast<size_t>(cal.count) : 0);
    for (int k = 0; k < static_cast<int>(area.size()); ++k) {
        const int beam = cal.start + k + cal.rotate;
        // The cosine is negative between beams 264 and 514, so the minus makes those ranges
        // positive. A sine of exactly zero gives infinity, which truncToInt saturates.
        area[k] = k < split ? truncToInt(depthY / beamSin(beam))
                            : -truncToInt(depthX / beamCos(beam));
    }
    return area;
}

} // namespace engine
