#include "engine/ObjectTest.h"

#include "engine/Geometry.h"
#include "engine/ProfileMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

constexpr int kCandidateMargin = 101;     // mm closer than the background
constexpr int kClusterGap = 15;           // beams between two clusters
constexpr int kClusterMinimum = 6;        // smaller clusters are noise
constexpr int kLowestClusterBeam = 16;    // the walk never visits beams 0..15
constexpr int kSpacingNeighbours = 3;

// Whether beam i, a candidate, lies on the surface its neighbours describe.
bool passesNeighbourTest(std::span<const ScanPoint> p, int i, const ScannerCalibration& cal,
                         double step) {
    const int n = static_cast<int>(p.size());
    if (n < 2)
        return false;
    if (i == 0) {
        const double r1 = p[1].range;
        const double t = std::max(std::trunc(r1 * step / beamCos(cal.start + 1)),
                                  std::trunc(r1 * step / beamSin(cal.start)));
        return std::abs(static_cast<int>(p[0].range) - static_cast<int>(p[1].range)) < t;
    }
    if (i == n - 1) {
        const double ri = p[i].range;
        const double t = std::max(std::trunc(ri * step / beamSin(cal.start + i - 1)),
                                  std::trunc(ri * step / beamCos(cal.start + i)));
        return std::abs(static_cast<int>(p[i].range) - static_cast<int>(p[i - 1].range)) < t;
    }
    // B projects between its neighbours A and C.
    const long long ax = p[i - 1].x, ay = p[i - 1].y;
    const long long bx = p[i].x, by = p[i].y;
    const long long cx = p[i + 1].x, cy = p[i + 1].y;
    return (bx - ax) * (cx - ax) + (by - ay) * (cy - ay) >= 0 &&
           (bx - cx) * (ax - cx) + (by - cy) * (ay - cy) >= 0;
}

// Clears clusters of fewer than six object beams that lie 15 or more beams apart from the
// next object beam below them.
void removeSmallClusters(std::span<ScanPoint> p) {
    int members = 0;
    int high = 0;
    int low = 0;
    for (int i = static_cast<int>(p.size()) - 1; i >= kLowestClusterBeam; --i) {
        if (!p[i].isObject)
            continue;
        if (members == 0) {
            members = 1;
            high = low = i;
        } else if (low - i < kClusterGap) {
            ++members;
            low = i;
        } else {
            if (members < kClusterMinimum)
                for (int k = low; k <= high; ++k)
                    p[k].isObject = false;
            members = 0;
            high = low = i;
        }
    }
}

// Clears object beams whose mean distance to the next object beams exceeds twice the mean.
void filterBySpacing(std::span<ScanPoint> p) {
    thread_local std::vector<int> objects; // reused: this runs for every scan line
    objects.clear();
    for (int i = 0; i < static_cast<int>(p.size()); ++i)
        if (p[i].isObject)
            objects.push_back(i);
    if (objects.empty())
        return;
    double total = 0;
    for (size_t a = 0; a < objects.size(); ++a) {
        double sum = 0;
        int found = 0;
        for (size_t b = a + 1; b < objects.size() && found < kSpacingNeighbours; ++b, ++found) {
            // Whole millimetres: no overflow protection of hypot() needed.
            const double dx = p[objects[b]].x - p[objects[a]].x;
            const double dy = p[objects[b]].y - p[objects[a]].y;
            sum += std::sqrt(dx * dx + dy * dy);
        }
        p[objects[a]].neighbourSpacing = truncToInt(sum / (found + 1));
        total += p[objects[a]].neighbourSpacing;
    }
    const double mean = total / static_cast<double>(objects.size());
    for (int i : objects)
        if (p[i].neighbourSpacing > 2 * mean)
            p[i].isObject = false;
}

} // namespace

bool sideObjectTest(std::span<ScanPoint> points, ObjectTestVariant variant, int minCount,
                    bool isLeft, const ScannerCalibration& cal, std::span<const int> background,
                    bool backgroundReady) {
    const bool live = variant == ObjectTestVariant::Live;
    if (live && !backgroundReady)
        return false;

    // Beams without a background value (a scan longer than the window) take no part.
    std::span<ScanPoint> beams = points.first(std::min(points.size(), background.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        const LanePoint lp = sideComputationPoint(isLeft, cal, static_cast<int>(i), points[i].range);
        points[i].x = lp.x;
        points[i].y = lp.y;
        points[i].isObject = false;
        points[i].neighbourSpacing = 0;
    }

    const double step = live ? kBeamStepRad : kRecordBeamStepRad;
    int objectBeams = 0;
    for (int i = 0; i < static_cast<int>(beams.size()); ++i) {
        // A background read from a file may hold any int: the difference is taken in 64 bits.
        const bool candidate =
            static_cast<long long>(background[i]) - beams[i].range >= kCandidateMargin;
        if (candidate && passesNeighbourTest(beams, i, cal, step)) {
            beams[i].isObject = true;
            ++objectBeams;
        }
    }
    if (live && objectBeams < minCount)
        return false;

    removeSmallClusters(beams);
    // A scan of three beams or fewer has nothing to compare spacings with.
    if (beams.size() > 3)
        filterBySpacing(beams);
    return true;
}

SideProfile profileFromObjectBeams(std::span<const ScanPoint> points, bool isLeft) {
    SideProfile profile;
    ProfileBuilder builder(profile, isLeft);
    profile.points.reserve(static_cast<size_t>(
        std::count_if(points.begin(), points.end(), [](const ScanPoint& p) { return p.isObject; })));
    for (const ScanPoint& p : points)
        if (p.isObject)
            builder.add(p.x, p.y);
    builder.finish();
    return profile;
}

FrontDetection frontObjectTest(std::span<const std::uint16_t> ranges, const FrontCalibration& cal,
                               std::span<const int> watchArea) {
    constexpr int kFrontCandidateMargin = 50; // mm closer than the watch area
    FrontDetection detection;
    const int n = static_cast<int>(std::min(ranges.size(), watchArea.size()));
    auto near = [&](int a, int b) {
        return std::abs(static_cast<int>(ranges[a]) - static_cast<int>(ranges[b])) <
               ranges[a] * kBeamStepRad;
    };
    for (int i = 0; i < n && n >= 2; ++i) {
        if (watchArea[i] - static_cast<int>(ranges[i]) <= kFrontCandidateMargin)
            continue;
        const bool object = i == 0       ? near(0, 1)
                            : i == n - 1 ? near(i, i - 1)
                                         : near(i, i + 1) && near(i, i - 1);
        if (!object)
            continue;
        ++detection.objectBeams;
        detection.nearestDistance =
            std::min(detection.nearestDistance, frontHorizontalDistance(cal, i, ranges[i]));
    }
    detection.found = detection.objectBeams >= cal.filterNum;
    return detection;
}

} // namespace engine
