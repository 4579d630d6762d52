/*
 * Takes mirror-like profiles out of a passage's side lists in two ways: trimMirrors erases them
 * from the vehicle's leading end, while windowFilter and smallVehicleMirrors keep the lists whole
 * and set excluded on them. The walks start at the leading end, which is index 0 for forward
 * travel and the last index otherwise. trimMirrors reads both mean extremes, so they must be
 * filled before it runs. Its erasing shifts indices, whereas marks are only ever set here, so
 * those of several filters add up.
 */
#include "engine/MirrorFilters.h"

#include "engine/Dimensions.h"
#include "engine/ProfileMeasures.h"
#include "platform/Logging.h"

#include <algorithm>
#include <cstdlib>

namespace engine {
namespace {

constexpr int kRunInProfiles = 100; // longer left lists may start with a run-in
constexpr int kRunInTravel = 500;   // mm backwards that ends the run-in
constexpr int kMirrorOnlyPoints = 6;
constexpr int kLookAhead = 3; // profiles that must all lie beyond the threshold to stop a walk

// The first profile more than 500 mm above the front one's distance becomes the new front: from
// 2000, one at 2500 goes and one at 2501 stays. Without such a profile nothing is erased, so the
// list never ends up empty.
void removeRunIn(ProfileList& list) {
    if (static_cast<int>(list.size()) <= kRunInProfiles)
        return;
    const int first = list.front().distance;
    auto end = std::find_if(list.begin() + 1, list.end(), [first](const SideProfile& p) {
        return p.distance - first > kRunInTravel;
    });
    if (end != list.end())
        list.erase(list.begin(), end);
}

// Deletes profiles from the vehicle's leading end while keepDeleting says so.
template <typename Predicate> void trimLeadingEnd(ProfileList& list, Predicate keepDeleting) {
    if (travelOf(list).forward) {
        auto stop = std::find_if_not(list.begin(), list.end(), keepDeleting);
        list.erase(list.begin(), stop);
    } else {
        auto stop = std::find_if_not(list.rbegin(), list.rend(), keepDeleting);
        // base() points one past the profile that stopped the walk, so that profile is kept. If
        // the predicate holds throughout, the list ends up empty.
        list.erase(stop.base(), list.end());
    }
}

} // namespace

void trimMirrors(PassageData& passage, const MirrorFilterSettings& settings) {
    const int w = std::abs(passage.leftMeanExtreme - passage.rightMeanExtreme);
    // Means of 1250 and -1250 give w = 2500 and centre 0; this needs the left mean to be the
    // larger x.
    const int centre = passage.leftMeanExtreme - w / 2;
    auto isSidePoint = [&](const OutlinePoint& p) {
        return (p.x < centre - settings.centreBand || p.x > centre + settings.centreBand) &&
               p.y > settings.centreHeight;
    };

    if (!passage.leftProfiles.empty()) {
        removeRunIn(passage.leftProfiles);
        trimLeadingEnd(passage.leftProfiles, [&](const SideProfile& profile) {
            const auto inner = std::count_if(profile.points.begin(), profile.points.end(),
                                             [&](const OutlinePoint& p) { return !isSidePoint(p); });
            // The left side tolerates up to six points that are not side points; on the right a
            // single one stops the deletion. Profiles without points are deleted on both sides.
            return inner <= kMirrorOnlyPoints;
        });
    }
    if (!passage.rightProfiles.empty()) {
        removeRunIn(passage.rightProfiles);
        trimLeadingEnd(passage.rightProfiles, [&](const SideProfile& profile) {
            return std::all_of(profile.points.begin(), profile.points.end(), isSidePoint);
        });
    }
}

namespace {

// Index walk over a list in the direction of travel: forward from 0 up, otherwise from the last
// index down to 1, with the look-ahead kept inside the list.
struct Walk {
    int size;
    bool forward;

    int first() const { return forward ? 0 : size - 1; }
    bool inRange(int i) const { return forward ? i < size : i >= 1; }
    int next(int i) const { return forward ? i + 1 : i - 1; }
    int ahead(int i, int n) const { return forward ? i + n : i - n; }
    // Keeps three steps ahead inside the list: with size 10, forward stops at 5 (reads up to 8),
    // backward at 4 (reads down to 1).
    bool canLookAhead(int i) const { return forward ? i < size - 4 : i > 3; }
};

// One profile dipping to the threshold does not end a walk. Indices are not checked here, so call
// canLookAhead first.
bool nextThreeAtOrBelow(const ProfileList& list, const Walk& walk, int i, int threshold) {
    for (int n = 1; n <= kLookAhead; ++n)
        if (list[walk.ahead(i, n)].distance > threshold)
            return false;
    return true;
}

} // namespace

void windowFilter(PassageData& passage, bool isLeft) {
    ProfileList& list = passage.profiles(isLeft);
    if (list.empty())
        return;
    const int size = static_cast<int>(list.size());
    const Travel travel = travelOf(list);
    const int span = travel.span;
    const int dmax = travel.highest;
    const bool forward = travel.forward;

    // Start index: where the vehicle has covered a sixth of its travel.
    auto early = [&](int i) { return list[i].distance < dmax - span / 6; };
    // With dmax 12000 and span 6000 this is the first profile below 11000; s stays 0 if there is
    // none.
    int s = 0;
    if (forward) {
        for (int i = 0; i < size; ++i)
            if (early(i)) { s = i; break; }
    } else {
        for (int i = size - 1; i >= 1; --i)
            if (early(i)) { s = i; break; }
    }

    // Reference: the outermost profile of that first stretch.
    auto outer = [&](int candidate, int best) {
        return isLeft ? candidate > best : candidate < best;
    };
    // Starting from 0, only positive left or negative right extremes can become the reference;
    // otherwise q stays 0.
    int q = 0;
    int best = 0;
    if (forward) {
        for (int i = 0; i < s; ++i)
            if (outer(list[i].extremeX, best)) { best = list[i].extremeX; q = i; }
    } else {
        for (int i = size - 1; i >= s; --i)
            if (outer(list[i].extremeX, best)) { best = list[i].extremeX; q = i; }
    }

    // A span of 6000 gives 750 mm; from 20000 on the cap of 2500 holds.
    const int margin = std::min(span / 8, 2500);
    const int threshold = list[q].distance - margin;
    const Walk walk{size, forward};

    long long sum = 0;
    int count = 0;
    for (int l = walk.first(); walk.inRange(l); l = walk.next(l)) {
        if (list[l].distance > threshold) {
            sum += list[l].extremeX;
            ++count;
        }
        if (walk.canLookAhead(l)) {
            if (nextThreeAtOrBelow(list, walk, l, threshold))
                break;
            sum += list[l].extremeX;
            ++count;
        }
    }
    const int mean = count == 0 ? 0 : std::abs(static_cast<int>(sum / count));

    auto mark = [&](SideProfile& p) {
        // mean has lost its sign, so the right side compares with -mean: at 1300, extremes of 1350
        // and -1350 are excluded, 1300 and -1300 kept.
        if (isLeft ? p.extremeX > mean : p.extremeX < -mean)
            p.excluded = true;
    };
    for (int m = walk.first(); walk.inRange(m); m = walk.next(m)) {
        if (list[m].distance > threshold) {
            mark(list[m]);
        } else if (walk.canLookAhead(m)) {
            // A profile at or below the threshold is still marked while one of the next three lies
            // above it.
            if (nextThreeAtOrBelow(list, walk, m, threshold))
                break;
            mark(list[m]);
        }
    }
}

namespace {

void markMirrorWindow(ProfileList& list, bool isLeft, const MirrorFilterSettings& settings) {
    const int size = static_cast<int>(list.size());
    const Travel travel = travelOf(list);
    const int dmax = travel.highest;
    const bool forward = travel.forward;
    // A window starting at the limit ends at half the travel: dmax 10000, span 4000 and margin 320
    // give 8320, and 8320 - 320 = 8000.
    const int limit = dmax + settings.mirrorMargin - travel.span / 2;
    const int step = forward ? 1 : -1;
    const char* tag = isLeft ? (forward ? "FL" : "BL") : (forward ? "FR" : "BR");

    int bestMean = 0;
    int bestStart = 0;
    int bestLength = 0;
    for (int f = forward ? 0 : size - 1; f >= 0 && f < size; f += step) {
        if (list[f].distance > dmax)
            continue;
        if (list[f].distance < limit)
            break;
        // The window covers mirrorMargin of travel, including the first profile at or beyond it.
        long long widthSum = 0;
        int length = 0;
        // Profile f itself is counted, so length is at least 1 for the division. The list's end
        // may cut a window short.
        for (int j = f; j >= 0 && j < size; j += step) {
            widthSum += profileWidth(list[j]);
            ++length;
            if (list[j].distance <= list[f].distance - settings.mirrorMargin)
                break;
        }
        const int mean = static_cast<int>(widthSum / length);
        qCDebug(lcEngine).noquote()
            << QString::asprintf("%s平均宽%4d,当前帧数:%d,窗口帧数%d", tag, mean, f, length);
        // On a tie the window nearer the leading end stays.
        if (mean > bestMean) {
            bestMean = mean;
            bestStart = f;
            bestLength = length;
        }
    }

    // No window won, for example because the travel is too short and limit exceeds dmax.
    if (bestStart == 0 && bestLength == 0)
        return;
    if (forward) {
        // Three more profiles are marked on either side: start 10 and length 5 mark 7 to 17.
        const int last = std::min(size, bestStart + bestLength + 3) - 1;
        for (int i = std::max(0, bestStart - 3); i <= last; ++i)
            list[i].excluded = true;
    } else {
        // Mirrored: start 40 and length 5 mark 43 down to 33. Index 0 is never marked in this
        // direction.
        const int lowest = std::max(0, bestStart - bestLength - 3) + 1;
        for (int i = std::min(bestStart + 3, size - 1); i >= lowest; --i)
            list[i].excluded = true;
    }
}

} // namespace

void smallVehicleMirrors(PassageData& passage, const MirrorFilterSettings& settings) {
    for (bool isLeft : {true, false}) {
        ProfileList& list = passage.profiles(isLeft);
        if (!list.empty())
            markMirrorWindow(list, isLeft, settings);
    }
}

} // namespace engine
