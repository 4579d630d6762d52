#include "engine/ObjectDetection.h"

#include "engine/Geometry.h"
#include "engine/ProfileMeasures.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace engine {
namespace {

constexpr int kCandidateMargin = 101;     // mm closer than the background
constexpr int kClusterGap = 15;           // beams between two clusters
constexpr int kClusterMinimum = 6;        // smaller clusters are noise
constexpr int kLowestClusterBeam = 16;    // the walk never visits beams 0..15
constexpr int kSpacingNeighbours = 3;

// Whether lane point B projects between its neighbours A and C.
[[gnu::always_inline]] inline bool projectsBetween(LanePoint a, LanePoint b, LanePoint c) {
    const long long ax = a.x, ay = a.y;
    const long long bx = b.x, by = b.y;
    const long long cx = c.x, cy = c.y;
    return ((bx - ax) * (cx - ax) + (by - ay) * (cy - ay) >= 0) &
           ((bx - cx) * (ax - cx) + (by - cy) * (ay - cy) >= 0);
}

[[gnu::always_inline]] inline bool projectsBetweenNeighbours(std::span<const ScanPoint> p, int i) {
    auto at = [&](int k) { return LanePoint{p[k].x, p[k].y}; };
    return projectsBetween(at(i - 1), at(i), at(i + 1));
}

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
    return projectsBetweenNeighbours(p, i);
}

// The object beams of a scan by index, ascending; every step after the neighbour test works
// on these alone rather than on every beam again. Reused: this runs for every scan line.
thread_local std::vector<int> objectBeams;

// Drops from objects those whose flag was cleared.
void keepFlagged(std::span<const ScanPoint> p, std::vector<int>& objects) {
    std::erase_if(objects, [&](int i) { return !p[i].isObject; });
}

// Clears clusters of fewer than six object beams that lie 15 or more beams apart from the
// next object beam below them. The walk goes down from the highest object beam; the beam that
// ends a cluster starts none (the next one does), and the lowest cluster is never judged.
void removeSmallClusters(std::span<ScanPoint> p, std::vector<int>& objects) {
    int members = 0;
    int low = 0;
    size_t lowAt = 0; // positions in objects of the cluster's lowest and highest beam
    size_t highAt = 0;
    bool cleared = false;
    for (size_t at = objects.size(); at-- > 0;) {
        const int i = objects[at];
        if (i < kLowestClusterBeam)
            break;
        if (members == 0) {
            members = 1;
            low = i;
            lowAt = highAt = at;
        } else if (low - i < kClusterGap) {
            ++members;
            low = i;
            lowAt = at;
        } else {
            if (members < kClusterMinimum) {
                for (size_t k = lowAt; k <= highAt; ++k)
                    p[objects[k]].isObject = false;
                cleared = true;
            }
            members = 0;
            low = i;
            lowAt = highAt = at;
        }
    }
    if (cleared)
        keepFlagged(p, objects);
}

// Distances between object beams a and b in whole millimetres as doubles: the differences are
// taken in int (wrapping, as vector lanes do; points that far apart are never a vehicle's),
// then squared and summed in double.
double objectDistance(const int* xs, const int* ys, size_t a, size_t b) {
    const double dx = static_cast<int>(static_cast<unsigned>(xs[b]) - static_cast<unsigned>(xs[a]));
    const double dy = static_cast<int>(static_cast<unsigned>(ys[b]) - static_cast<unsigned>(ys[a]));
    return std::sqrt(dx * dx + dy * dy);
}

// Spacing of each object beam from a up to n - 4: the mean of the distances to its next
// three, summed in their order (from 0, which adds nothing: square roots are never -0), over
// the beam itself and those three, truncated. Square roots of sums of squares are finite: no
// NaN to truncate. The vector versions below do the same IEEE operations lane by lane (a
// quarter is exact), so every one gives the same numbers; the square roots are most of the
// record reading's arithmetic.
void spacingsFrom(size_t a, const int* xs, const int* ys, size_t n, int* spacings) {
    for (; a + 3 < n; ++a)
        spacings[a] = truncFiniteToInt((objectDistance(xs, ys, a, a + 1) + objectDistance(xs, ys, a, a + 2) +
                                        objectDistance(xs, ys, a, a + 3)) /
                                       4);
}

using SpacingKernel = void (*)(const int* xs, const int* ys, size_t n, int* spacings);

#if defined(__x86_64__)
void spacingsSse2(const int* xs, const int* ys, size_t n, int* spacings) {
    size_t a = 0;
    using V = __m128i;
    auto distance = [&](size_t gap) {
        const __m128d dx = _mm_cvtepi32_pd(_mm_sub_epi32(_mm_loadl_epi64(reinterpret_cast<const V*>(xs + a + gap)),
                                                         _mm_loadl_epi64(reinterpret_cast<const V*>(xs + a))));
        const __m128d dy = _mm_cvtepi32_pd(_mm_sub_epi32(_mm_loadl_epi64(reinterpret_cast<const V*>(ys + a + gap)),
                                                         _mm_loadl_epi64(reinterpret_cast<const V*>(ys + a))));
        return _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)));
    };
    for (; a + 3 + 2 <= n; a += 2) {
        const __m128d sum = _mm_add_pd(_mm_add_pd(distance(1), distance(2)), distance(3));
        const __m128d mean = _mm_min_pd(_mm_mul_pd(sum, _mm_set1_pd(0.25)), _mm_set1_pd(INT_MAX));
        _mm_storel_epi64(reinterpret_cast<V*>(spacings + a), _mm_cvttpd_epi32(mean));
    }
    spacingsFrom(a, xs, ys, n, spacings);
}

// No lambdas in these two: they would not inherit the target.
__attribute__((target("avx"))) void spacingsAvx(const int* xs, const int* ys, size_t n, int* spacings) {
    size_t a = 0;
    using V = __m128i;
    for (; a + 3 + 4 <= n; a += 4) {
        __m256d sum = _mm256_setzero_pd();
        for (size_t gap = 1; gap <= 3; ++gap) {
            const __m256d dx = _mm256_cvtepi32_pd(_mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const V*>(xs + a + gap)),
                                                                _mm_loadu_si128(reinterpret_cast<const V*>(xs + a))));
            const __m256d dy = _mm256_cvtepi32_pd(_mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const V*>(ys + a + gap)),
                                                                _mm_loadu_si128(reinterpret_cast<const V*>(ys + a))));
            sum = _mm256_add_pd(sum, _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy))));
        }
        const __m256d mean = _mm256_min_pd(_mm256_mul_pd(sum, _mm256_set1_pd(0.25)), _mm256_set1_pd(INT_MAX));
        _mm_storeu_si128(reinterpret_cast<V*>(spacings + a), _mm256_cvttpd_epi32(mean));
    }
    spacingsFrom(a, xs, ys, n, spacings);
}

// GCC 12's AVX-512 conversions and square root start from a deliberately undefined register
// and then warn about it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
__attribute__((target("avx512f"))) void spacingsAvx512(const int* xs, const int* ys, size_t n, int* spacings) {
    size_t a = 0;
    using V = __m256i;
    for (; a + 3 + 8 <= n; a += 8) {
        __m512d sum = _mm512_setzero_pd();
        for (size_t gap = 1; gap <= 3; ++gap) {
            const __m512d dx = _mm512_cvtepi32_pd(_mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const V*>(xs + a + gap)),
                                                                   _mm256_loadu_si256(reinterpret_cast<const V*>(xs + a))));
            const __m512d dy = _mm512_cvtepi32_pd(_mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const V*>(ys + a + gap)),
                                                                   _mm256_loadu_si256(reinterpret_cast<const V*>(ys + a))));
            sum = _mm512_add_pd(sum, _mm512_sqrt_pd(_mm512_add_pd(_mm512_mul_pd(dx, dx), _mm512_mul_pd(dy, dy))));
        }
        const __m512d mean = _mm512_min_pd(_mm512_mul_pd(sum, _mm512_set1_pd(0.25)), _mm512_set1_pd(INT_MAX));
        _mm256_storeu_si256(reinterpret_cast<V*>(spacings + a), _mm512_cvttpd_epi32(mean));
    }
    spacingsFrom(a, xs, ys, n, spacings);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The widest the processor (and the system, which must save the wider registers) offers.
SpacingKernel widestSpacingKernel() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return spacingsAvx512;
    if (__builtin_cpu_supports("avx"))
        return spacingsAvx;
    return spacingsSse2;
}
#else
SpacingKernel widestSpacingKernel() {
    return [](const int* xs, const int* ys, size_t n, int* spacings) { spacingsFrom(0, xs, ys, n, spacings); };
}
#endif

// Clears object beams whose mean distance to the next object beams exceeds twice the mean.
void filterBySpacing(std::span<ScanPoint> p, std::vector<int>& objects) {
    static const SpacingKernel spacingKernel = widestSpacingKernel();
    // The object beams' points are gathered first, so the distances, three square roots for
    // nearly every beam, are taken in bulk.
    thread_local std::vector<int> xs;
    thread_local std::vector<int> ys;
    thread_local std::vector<int> spacings;
    const size_t n = objects.size();
    if (n == 0)
        return;
    xs.resize(n);
    ys.resize(n);
    spacings.resize(n);
    for (size_t a = 0; a < n; ++a) {
        xs[a] = p[objects[a]].x;
        ys[a] = p[objects[a]].y;
    }
    static_assert(kSpacingNeighbours == 3);
    spacingKernel(xs.data(), ys.data(), n, spacings.data());
    // The last beams have fewer than three behind them.
    for (size_t a = n > 3 ? n - 3 : 0; a < n; ++a) {
        double sum = 0;
        size_t found = 0;
        for (; a + found + 1 < n; ++found)
            sum += objectDistance(xs.data(), ys.data(), a, a + found + 1);
        spacings[a] = truncToInt(sum / static_cast<double>(found + 1));
    }
    // Spacings are whole and far fewer than 2^22 of them: their sum as doubles is exact in
    // any order, so it is taken in integers.
    long long total = 0;
    for (size_t a = 0; a < n; ++a) {
        p[objects[a]].neighbourSpacing = spacings[a];
        total += spacings[a];
    }
    const double mean = static_cast<double>(total) / static_cast<double>(n);
    // Without a branch on the outcome: which beams are far out is anyone's guess.
    size_t kept = 0;
    for (size_t a = 0; a < n; ++a) {
        const bool keep = !(spacings[a] > 2 * mean);
        p[objects[a]].isObject = keep;
        objects[kept] = objects[a];
        kept += keep;
    }
    objects.resize(kept);
}

// a and b, both worked out: no branch on a, which noise makes unpredictable.
[[gnu::always_inline]] inline bool both(bool a, bool b) {
    return static_cast<unsigned>(a) & static_cast<unsigned>(b);
}

// A background read from a file may hold any int: the difference is taken in 64 bits.
[[gnu::always_inline]] inline bool isCandidate(int background, std::uint16_t range) {
    return static_cast<long long>(background) - range >= kCandidateMargin;
}

// Marks the candidates that pass the neighbour test in beams whose lane points are filled and
// lists them in objects.
void markObjectBeams(std::span<ScanPoint> beams, const ScannerCalibration& cal,
                     std::span<const int> background, double step, std::vector<int>& objects) {
    const int n = static_cast<int>(beams.size());
    objects.resize(beams.size());
    size_t count = 0;
    auto mark = [&](int i, bool object) {
        beams[i].isObject = object;
        objects[count] = i;
        count += object;
    };
    if (n > 0)
        mark(0, isCandidate(background[0], beams[0].range) && passesNeighbourTest(beams, 0, cal, step));
    for (int i = 1; i < n - 1; ++i)
        mark(i, both(isCandidate(background[i], beams[i].range), projectsBetweenNeighbours(beams, i)));
    if (n > 1)
        mark(n - 1, isCandidate(background[n - 1], beams[n - 1].range) &&
                        passesNeighbourTest(beams, n - 1, cal, step));
    objects.resize(count);
}

// The steps after the neighbour test.
void thinObjectBeams(std::span<ScanPoint> beams, std::vector<int>& objects) {
    removeSmallClusters(beams, objects);
    // A scan of three beams or fewer has nothing to compare spacings with.
    if (beams.size() > 3)
        filterBySpacing(beams, objects);
}

void buildProfile(std::span<const ScanPoint> points, std::span<const int> objects, bool isLeft,
                  SideProfile& profile) {
    ProfileBuilder builder(profile, isLeft);
    profile.points.reserve(objects.size());
    for (int i : objects)
        builder.add(points[i].x, points[i].y);
    builder.finish();
}

} // namespace

bool detectSideObject(std::span<ScanPoint> points, ObjectDetectionVariant variant, int minCount,
                      bool isLeft, const ScannerCalibration& cal, std::span<const int> background,
                      bool backgroundReady) {
    const bool live = variant == ObjectDetectionVariant::Live;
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

    markObjectBeams(beams, cal, background, live ? kBeamStepRad : kRecordBeamStepRad, objectBeams);
    if (live && static_cast<int>(objectBeams.size()) < minCount)
        return false;
    thinObjectBeams(beams, objectBeams);
    return true;
}

void recordObjectProfile(std::span<ScanPoint> points, const SideWindowGeometry& geometry,
                         bool isLeft, const ScannerCalibration& cal,
                         std::span<const int> background, SideProfile& profile) {
    // markObjectBeams with the lane points worked out on the way: each inner beam is judged as
    // soon as the point behind it is known, from the three points at hand.
    const int n = static_cast<int>(points.size());
    std::vector<int>& objects = objectBeams;
    objects.resize(points.size());
    size_t count = 0;
    auto mark = [&](int i, bool object) {
        points[i].isObject = object;
        objects[count] = i;
        count += object;
    };
    auto markAll = [&](auto pointOf) {
        auto place = [&](int i) {
            const LanePoint lp = pointOf(i, points[i].range);
            points[i].x = lp.x;
            points[i].y = lp.y;
            points[i].neighbourSpacing = 0;
            return lp;
        };
        if (n == 0)
            return;
        LanePoint before{};
        LanePoint here = place(0);
        LanePoint after = n > 1 ? place(1) : LanePoint{};
        // The first and last beam are judged from ranges alone.
        mark(0, isCandidate(background[0], points[0].range) &&
                    passesNeighbourTest(points, 0, cal, kRecordBeamStepRad));
        for (int i = 1; i < n - 1; ++i) {
            before = here;
            here = after;
            after = place(i + 1);
            mark(i, both(isCandidate(background[i], points[i].range), projectsBetween(before, here, after)));
        }
        if (n > 1)
            mark(n - 1, isCandidate(background[n - 1], points[n - 1].range) &&
                            passesNeighbourTest(points, n - 1, cal, kRecordBeamStepRad));
    };
    if (geometry.pointsFitInt())
        markAll([&](int k, std::uint16_t range) { return geometry.pointInRange(k, range); });
    else
        markAll([&](int k, std::uint16_t range) { return geometry.point(k, range); });
    objects.resize(count);
    thinObjectBeams(points, objectBeams);
    buildProfile(points, objectBeams, isLeft, profile);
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

FrontDetection detectFrontObject(std::span<const std::uint16_t> ranges, const FrontCalibration& cal,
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
