#pragma once

// Decides which beams of a scan hit the vehicle rather than the empty lane.

#include "engine/Geometry.h"
#include "engine/Types.h"

#include <cstdint>
#include <span>

namespace engine {

enum class ObjectDetectionVariant {
    Live,   // every measuring scan of a side unit
    Record, // every scan line read back from a side record
};

// Least number of object beams for a side unit to report an object: 2 with the lenient
// setting (MeasureStart 1), else 5.
constexpr int liveMinimumObjectBeams(int measureStart) { return measureStart == 1 ? 2 : 5; }

// Side object test. Fills x, y and isObject of every point (and neighbourSpacing of object
// beams). Only the first min(points, background) beams take part; the rest stay non-object.
// Live: false without a ready background or with fewer than minCount object beams.
// Record: no minimum; returns true.
bool detectSideObject(std::span<ScanPoint> points, ObjectDetectionVariant variant, int minCount,
                      bool isLeft, const ScannerCalibration& cal, std::span<const int> background,
                      bool backgroundReady = true);

// The cross-section of the object beams (record variant, last step).
SideProfile profileFromObjectBeams(std::span<const ScanPoint> points, bool isLeft);

// Both for one scan of a record, the window's geometry worked out beforehand: the object beams
// and the cross-section as detectSideObject (Record) and profileFromObjectBeams give them. Every
// point must have a background value and a beam in the geometry. The profile's point storage
// is reused; only the fields profileFromObjectBeams sets are written.
void recordObjectProfile(std::span<ScanPoint> points, const SideWindowGeometry& geometry,
                         bool isLeft, const ScannerCalibration& cal,
                         std::span<const int> background, SideProfile& profile);

// Front unit's test against the watch area: the vehicle is found when at least
// cal.filterNum beams pass; nearestDistance is then the smallest horizontal distance.
struct FrontDetection {
    bool found = false;
    int objectBeams = 0;
    int nearestDistance = 99999; // mm
};
FrontDetection detectFrontObject(std::span<const std::uint16_t> ranges, const FrontCalibration& cal,
                                 std::span<const int> watchArea);

// A front distance below this is a false detection; the previous distance is kept.
constexpr int kFrontMinimumDistance = 180; // mm

} // namespace engine
