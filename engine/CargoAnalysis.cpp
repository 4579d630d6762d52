#include "engine/CargoAnalysis.h"

#include "engine/ProfileMeasures.h"
#include "platform/Logging.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace engine {
namespace {

constexpr int kLeadTravel = 1500;   // mm at the start of the travel that never counts
constexpr int kTrailTravel = 500;   // mm at the end of the travel that never counts
constexpr float kSteepSlope = 0.2f; // change of smoothed height per mm of travel
constexpr int kWallClearance = 200; // mm kept away from the walls for inner points
constexpr int kLengthLeadTravel = 1000;
// Travel between the two ends of a slope sample. The design took the profile five scans on,
// which is 100 mm of travel at 0.5 m/s and 280 mm at 1.39 m/s: the test then saw a different
// stretch of the vehicle at each speed (a short one lets more of the chassis in the gap before
// the headboard pass as level floor) and the box length changed by 110 mm between 0.5 and
// 1 m/s. A fixed travel is the same test at any speed; 200 mm is the design's five scans at 1 m/s.
constexpr int kLengthSpanTravel = 200; // mm
constexpr float kLengthSlope = 4.0f;

// Board top height of one side, or nothing when no profile is left to average.
std::optional<int> boardHeight(ProfileList& list, int runLength) {
    const int n = static_cast<int>(list.size());
    const int first = list.front().distance;
    const int last = list.back().distance;

    for (int i = 0; i < n; ++i) {
        SideProfile& p = list[i];
        p.valid = !(p.distance > first - kLeadTravel || p.distance < last + kTrailTravel);
        p.smoothedHeight = 0;
        p.slope = 0;
    }
    for (int i = 0; i < n - runLength; ++i) {
        long long sum = 0;
        for (int k = i; k < i + runLength; ++k)
            sum += list[k].meanHeight;
        list[i].smoothedHeight = static_cast<int>(sum / runLength);
    }
    // Where the height changes fast (cab to cargo box, box to the end) no board is measured.
    for (int i = 0; i < n - runLength; ++i) {
        SideProfile& p = list[i];
        const SideProfile& ahead = list[i + runLength];
        if (p.distance == list[i + 1].distance || p.distance == ahead.distance) {
            // Standing still: keep the previous slope (and never divide by zero travel).
            p.slope = i == 0 ? 0.0f : list[i - 1].slope;
        } else {
            p.slope = static_cast<float>(p.smoothedHeight - ahead.smoothedHeight) /
                      static_cast<float>(p.distance - ahead.distance);
        }
        if (p.slope > kSteepSlope)
            p.valid = false;
    }

    long long sum = 0;
    int count = 0;
    for (const SideProfile& p : list)
        if (p.valid) {
            sum += p.meanHeight;
            ++count;
        }
    if (count == 0)
        return std::nullopt;
    const long long mean = sum / count;
    for (SideProfile& p : list) {
        if (p.valid && p.meanHeight > mean)
            p.valid = false;
        qCDebug(lcEngine).noquote()
            << QString::asprintf("%d\t%d\t%d", p.meanHeight, p.distance, p.valid ? 1 : 0);
    }

    sum = 0;
    count = 0;
    for (const SideProfile& p : list)
        if (p.valid) {
            sum += p.maxHeight;
            ++count;
        }
    if (count == 0)
        return std::nullopt;
    const int height = static_cast<int>(sum / count);
    qCDebug(lcEngine).noquote() << QString::asprintf("右侧挡板高度：%d", height);
    return height;
}

std::optional<int> meanExtremeOfValid(const ProfileList& list) {
    long long sum = 0;
    int count = 0;
    for (const SideProfile& p : list)
        if (p.valid) {
            sum += p.extremeX;
            ++count;
        }
    if (count == 0)
        return std::nullopt;
    return static_cast<int>(sum / count);
}

} // namespace

bool analyseSideBoards(PassageData& passage, int runLength) {
    passage.rightFender = passage.leftFender = 0;
    const int needed = 10 * runLength;
    if (static_cast<int>(passage.leftProfiles.size()) < needed ||
        static_cast<int>(passage.rightProfiles.size()) < needed)
        return false;
    const auto left = boardHeight(passage.leftProfiles, runLength);
    if (!left)
        return false;
    passage.rightFender = *left;
    const auto right = boardHeight(passage.rightProfiles, runLength);
    if (!right)
        return false;
    passage.leftFender = *right;
    return true;
}

bool analyseCargoFloor(PassageData& passage) {
    passage.floorHeight = passage.cargoBoxWidth = 0;
    const auto wallLeft = meanExtremeOfValid(passage.leftProfiles);
    const auto wallRight = meanExtremeOfValid(passage.rightProfiles);
    if (!wallLeft || !wallRight)
        return false;

    auto inner = [&](const OutlinePoint& pt) {
        return pt.x > *wallRight + kWallClearance && pt.x < *wallLeft - kWallClearance;
    };
    double sum = 0;
    long long count = 0;
    for (const ProfileList* list : {&passage.leftProfiles, &passage.rightProfiles})
        for (const SideProfile& p : *list)
            if (p.valid)
                for (const OutlinePoint& pt : p.points)
                    if (inner(pt)) {
                        sum += pt.y;
                        ++count;
                    }
    if (count == 0)
        return false;
    const double h1 = sum / static_cast<double>(count);

    // The floor is the upper part of what the scanners see between the walls.
    sum = 0;
    count = 0;
    for (const ProfileList* list : {&passage.leftProfiles, &passage.rightProfiles})
        for (const SideProfile& p : *list)
            if (p.valid)
                for (const OutlinePoint& pt : p.points)
                    if (inner(pt) && pt.y > h1) {
                        sum += pt.y;
                        ++count;
                    }
    if (count == 0)
        return false;
    passage.floorHeight = static_cast<int>(sum / static_cast<double>(count));
    passage.cargoBoxWidth = std::abs(*wallRight - *wallLeft);
    qCDebug(lcEngine).noquote() << QString::asprintf("底板高度：%d，车厢宽度：%d",
                                                     passage.floorHeight, passage.cargoBoxWidth);

    if (!analyseCargoLength(passage, *wallRight, *wallLeft))
        passage.cargoBoxLength = 0;
    return true;
}

bool analyseCargoLength(PassageData& passage, int wallRight, int wallLeft) {
    const ProfileList& list = passage.leftProfiles;
    if (list.empty())
        return false;
    struct Pair {
        double distance;
        double y;
    };
    std::vector<Pair> pairs;
    const int first = list.front().distance;
    for (const SideProfile& p : list) {
        if (p.distance > first - kLengthLeadTravel)
            continue;
        if (const auto inner =
                meanHeightBetween(p, wallRight + kWallClearance, wallLeft - kWallClearance))
            pairs.push_back({static_cast<double>(p.distance), *inner});
    }
    if (pairs.empty())
        return false;

    // Keep the samples where the inner height changes slowly along the lane.
    std::vector<Pair> kept;
    long long ySum = 0;
    const int n = static_cast<int>(pairs.size());
    for (int k = 0, j = 0; k < n; ++k) {
        // The first sample at least the span's travel on (the lane positions only fall).
        j = std::max(j, k + 1);
        while (j < n && pairs[k].distance - pairs[j].distance < kLengthSpanTravel)
            ++j;
        if (j >= n)
            break;
        const int dd = static_cast<int>(pairs[k].distance - pairs[j].distance);
        const int dy = static_cast<int>(pairs[k].y - pairs[j].y);
        if (dd != 0 && std::fabs(static_cast<float>(dy) / static_cast<float>(dd)) <= kLengthSlope) {
            const double y = std::trunc(pairs[k].y);
            kept.push_back({pairs[k].distance, y});
            ySum += static_cast<long long>(y);
        }
    }
    if (kept.empty())
        return false;

    // Drop the high ones (cab, front wall) among all but the last six samples.
    const double mean = static_cast<double>(ySum / static_cast<long long>(kept.size()));
    const int checked = static_cast<int>(kept.size()) - 6;
    std::vector<Pair> low;
    for (int k = 0; k < static_cast<int>(kept.size()); ++k)
        if (k >= checked || kept[k].y <= mean)
            low.push_back(kept[k]);
    if (low.empty())
        return false;
    passage.cargoBoxLength = static_cast<int>(std::trunc(low.front().distance)) -
                             static_cast<int>(std::trunc(low.back().distance));
    qCDebug(lcEngine).noquote() << QString::asprintf("车厢长度：%d", passage.cargoBoxLength);
    return true;
}

} // namespace engine
