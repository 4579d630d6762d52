#include "engine/TrailerAnalysis.h"

#include "engine/Dimensions.h"
#include "engine/ProfileMeasures.h"
#include "platform/Logging.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace engine {
namespace {

constexpr int kLeadTravel = 1500; // mm: the body never begins in the first 1.5 m of travel

// A profile may be the body's first when it lies past the lead travel and in the front half
// of the vehicle.
struct Eligibility {
    double highest;
    double lowest;
    bool operator()(const SideProfile& p) const {
        return p.distance <= highest && p.distance >= lowest;
    }
};

Eligibility eligibility(const ProfileList& list, float length) {
    return {static_cast<double>(list.front().distance - kLeadTravel),
            list.back().distance + static_cast<double>(length) / 2};
}

// The side's body height and width contribution from its valid profiles. With
// OutlineExtreme::Highest the design's figures: the largest maxHeight and the outermost extremeX
// of any profile (from 0), each the single most extreme noisy point of its profile, so they read
// high by a few noise widths, as the overall width and height did. Otherwise each profile's
// extreme as the overall outline takes it (its band of points, or its single point), confirmed
// by its neighbours along the travel.
struct Body {
    int height = 0;
    int width = 0;
};

Body bodyOf(const std::vector<const SideProfile*>& profiles, OutlineExtreme extreme) {
    Body body;
    std::vector<int> heights, widths;
    for (const SideProfile* p : profiles) {
        // A profile without points still carries the +-9999 start value of its extreme.
        const bool seen = !p->points.empty();
        const int outward = p->isLeft ? p->extremeX : std::abs(p->extremeX);
        if (extreme == OutlineExtreme::Highest) {
            body.height = std::max(body.height, p->maxHeight);
            if (seen)
                body.width = std::max(body.width, outward);
            continue;
        }
        if (!seen)
            continue;
        const bool band = extreme == OutlineExtreme::BandOfPoints;
        heights.push_back(band ? profileBandHeight(*p) : p->maxHeight);
        widths.push_back(band ? profileBandWidth(*p) : outward);
    }
    if (extreme != OutlineExtreme::Highest)
        body = {std::max(0, confirmedMaximum(heights)), std::max(0, confirmedMaximum(widths))};
    return body;
}

// Marks the profiles before start not valid, the rest valid; returns the side's body.
Body markBody(ProfileList& list, int start, OutlineExtreme extreme) {
    std::vector<const SideProfile*> body;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        SideProfile& p = list[i];
        p.valid = i >= start;
        if (p.valid)
            body.push_back(&p);
    }
    return bodyOf(body, extreme);
}

void storeBodies(PassageData& passage, const Body& left, const Body& right) {
    passage.leftFender = left.height;
    passage.rightFender = right.height;
    passage.cargoBoxWidth = left.width + right.width;
}

bool enoughProfiles(const PassageData& passage, int runLength) {
    const size_t needed = static_cast<size_t>(10 * runLength);
    return passage.leftProfiles.size() >= needed && passage.rightProfiles.size() >= needed;
}

// ---- box trailer ----------------------------------------------------------------------------

// Profiles on each side of a fall whose lane positions give its travel: about half a second of
// scans, enough to average the lane positions' noise, short enough for a change of pace.
constexpr int kTravelFitReach = 6;

// How the mean height falls from profile i to the next one, per mm of travel towards the front
// scanner (a rise is negative); nothing where there is no fall to take. i + 1 must lie before
// the last profile.
//
// The design's rule (fittedTravel false) divides by the two profiles' own lane positions, the
// next profile being the first at another lane position. Each lane position is one scan's noisy
// figure: at a low speed a scan's travel (20 mm at 0.5 m/s) is no more than its noise, so two
// neighbours may lie a millimetre apart or in reverse order. A mean height's few centimetres of
// noise over that millimetre then outweigh the body's front, or the front's rise reads as a fall.
//
// With fittedTravel the step between the two profiles' own mean heights is taken over the travel
// per scan of a robust line through the lane positions around them, so that one profile's lane
// position neither shrinks nor reverses it. The heights stay the profiles' own: a stake body's
// headboard is often a single profile high above the floor behind it, and it is the body's front.
std::optional<float> bodyFall(const ProfileList& list, int i, bool fittedTravel) {
    const int n = static_cast<int>(list.size());
    const auto height = [&](int k) { return list[static_cast<size_t>(k)].meanHeight; };
    if (!fittedTravel) {
        int j = i + 1;
        while (j < n - 2 && list[j].distance == list[i].distance)
            ++j;
        if (list[j].distance == list[i].distance)
            return std::nullopt;
        return static_cast<float>(height(i) - height(j)) /
               static_cast<float>(list[i].distance - list[j].distance);
    }
    const int first = std::max(0, i - kTravelFitReach);
    const int last = std::min(n - 1, i + 1 + kTravelFitReach);
    const double travel = -travelPerScan(list, first, last - first + 1);
    if (travel == 0)
        return std::nullopt;
    return static_cast<float>((height(i) - height(i + 1)) / travel);
}

// The body begins after the steepest rise of the mean height among the profiles where it may
// begin; at the first profile when the mean height never rises there.
int boxTrailerStart(const ProfileList& list, float length, bool fittedTravel, bool logSlopes) {
    const int n = static_cast<int>(list.size());
    const Eligibility eligible = eligibility(list, length);
    float steepest = 0;
    int start = 0;
    for (int i = 0; i < n - 2; ++i) {
        if (!eligible(list[i]))
            continue;
        const std::optional<float> slope = bodyFall(list, i, fittedTravel);
        if (slope && *slope < steepest) {
            steepest = *slope;
            start = i + 1;
            if (logSlopes)
                qCDebug(lcEngine).noquote() << QString::asprintf("位置：%d,slope:%f", i + 1, *slope);
        }
    }
    return start;
}

// ---- flatbed --------------------------------------------------------------------------------

constexpr int kSlopeTravel = 300; // mm between the two profiles of a slope sample
constexpr float kFlatSlope = 0.1f;
constexpr int kTopClearance = 100; // mm below the deck top that still counts as deck
constexpr int kBackTravel = 400;   // mm the run start moves back towards the cab

std::optional<int> flatbedStart(const ProfileList& list, float length, int minimumRun,
                                bool isLeft) {
    const int n = static_cast<int>(list.size());
    const Eligibility eligible = eligibility(list, length);
    int s = 0;
    int e = 0;
    bool open = false;
    long long topSum = 0;
    double top = 0;
    for (int h = 0; h < n - 1; ++h) {
        if (!eligible(list[h]))
            continue;
        int m = std::min(h + 1, n - 2);
        while (m < n - 2 && std::abs(list[m].distance - list[h].distance) <= kSlopeTravel)
            ++m;
        if (m <= h || list[m].distance == list[h].distance) {
            open = false;
            s = 0;
            continue;
        }
        const float slope = static_cast<float>(list[h].maxHeight - list[m].maxHeight) /
                            static_cast<float>(list[h].distance - list[m].distance);
        if (std::fabs(slope) < kFlatSlope) {
            if (open) {
                topSum += list[h].maxHeight;
                if (list[s].distance - list[h].distance > minimumRun) {
                    top = static_cast<double>(topSum) / (h - s + 1);
                    e = h;
                    qCDebug(lcEngine).noquote()
                        << QString::asprintf("TrailerStart：%d,endpos:%d,AvgTopY:%f", s, e, top);
                    break;
                }
            } else {
                open = true;
                s = h;
                topSum = list[h].maxHeight;
            }
        } else {
            open = false;
            s = 0;
        }
    }
    if (s == 0 || e == 0)
        return std::nullopt;

    top -= kTopClearance;
    for (int o = s; o >= 1; --o)
        if (list[o].distance > list[s].distance + kBackTravel) {
            s = o;
            break;
        }
    // The deck's width along the run; the body begins at its largest widening.
    std::vector<int> widths;
    for (int u = s; u <= e; ++u) {
        int w = 0;
        for (const OutlinePoint& pt : list[u].points)
            if (pt.y >= top)
                w = std::max(w, static_cast<int>(isLeft ? pt.x : -pt.x));
        widths.push_back(w);
        qCDebug(lcEngine).noquote() << QString::asprintf("%d\t%d", list[u].distance, w);
    }
    int rise = 0;
    int a = 0;
    for (int k = 0; k + 1 < static_cast<int>(widths.size()); ++k)
        if (widths[k + 1] - widths[k] > rise) {
            rise = widths[k + 1] - widths[k];
            a = k;
        }
    return s + a;
}

// ---- stake trailer --------------------------------------------------------------------------

constexpr int kStakeFloorBand = 200; // mm above the floor that still counts as floor
constexpr int kStakeGap = 200;       // mm between samples that breaks a run
constexpr int kStakeStep = 250;      // mm of travel a slope sample spans
constexpr float kStakeSlope = 0.5f;
constexpr int kStakeRun = 500;            // mm of level floor that makes the body
constexpr int kStakeLengthAllowance = 80; // mm

struct WallMeans {
    int wall = 0;
    int height = 0;
};

std::optional<WallMeans> rearHalfMeans(const ProfileList& list) {
    const int mid = (list.front().distance + list.back().distance) / 2;
    long long wall = 0, height = 0;
    int count = 0;
    for (const SideProfile& p : list)
        if (p.distance < mid) {
            wall += p.extremeX;
            height += p.maxHeight;
            ++count;
        }
    if (count == 0)
        return std::nullopt;
    return WallMeans{static_cast<int>(wall / count), static_cast<int>(height / count)};
}

// Where the body's front crossed the side plane: between the last profile without it and the
// first with it (start), so in the middle of their lane positions; the body's first profile alone
// lies up to a scan's travel behind the crossing. At the first profile there is nothing before.
double bodyFrontCrossing(const ProfileList& list, int start) {
    const double first = list[static_cast<size_t>(start)].distance;
    return start > 0 ? (list[static_cast<size_t>(start - 1)].distance + first) / 2 : first;
}

// Where the rear crossed the side plane: half a scan's travel beyond the last profile, where it
// lies on average (the last profile is up to a scan's travel before it).
double rearCrossing(const ProfileList& list) {
    const size_t n = list.size();
    const double last = list[n - 1].distance;
    return n > 1 ? last - (list[n - 2].distance - last) / 2 : last;
}

} // namespace

bool analyseBoxTrailer(PassageData& passage, int runLength, OutlineExtreme extreme) {
    passage.leftFender = passage.rightFender = 0;
    if (!enoughProfiles(passage, runLength))
        return false;
    // The design's start rule goes with the design's figures of the body (Highest).
    const bool fittedTravel = extreme != OutlineExtreme::Highest;
    const int leftStart = boxTrailerStart(passage.leftProfiles, passage.length, fittedTravel, true);
    const int rightStart = boxTrailerStart(passage.rightProfiles, passage.length, fittedTravel, false);
    // Each end where the body crossed the side plane, not at the outer profiles that bracket
    // it, which would make the body a scan's travel short on average.
    auto sideLength = [](const ProfileList& list, int start) {
        return static_cast<int>(std::lround(bodyFrontCrossing(list, start) - rearCrossing(list)));
    };
    const int leftLength = sideLength(passage.leftProfiles, leftStart);
    const int rightLength = sideLength(passage.rightProfiles, rightStart);
    qCDebug(lcEngine).noquote() << QString::asprintf("左侧挂车开始位置：%d", leftStart);
    qCDebug(lcEngine).noquote() << QString::asprintf("右侧挂车开始位置：%d", rightStart);

    storeBodies(passage, markBody(passage.leftProfiles, leftStart, extreme),
                markBody(passage.rightProfiles, rightStart, extreme));
    passage.cargoBoxLength = std::max(leftLength, rightLength);
    qCDebug(lcEngine).noquote() << QString::asprintf("左货箱长：%d右货箱长：%d左高%d右高%d宽度%d",
                                                     leftLength, rightLength, passage.leftFender,
                                                     passage.rightFender, passage.cargoBoxWidth);
    return true;
}

bool analyseFlatbed(PassageData& passage, int runLength, int minimumRun, OutlineExtreme extreme) {
    passage.leftFender = 0;
    if (!enoughProfiles(passage, runLength))
        return false;
    const auto leftStart = flatbedStart(passage.leftProfiles, passage.length, minimumRun, true);
    const auto rightStart = flatbedStart(passage.rightProfiles, passage.length, minimumRun, false);
    if (!leftStart && !rightStart)
        return false;

    // A side whose deck was not found takes part as a whole.
    const int ls = leftStart.value_or(0);
    const int rs = rightStart.value_or(0);
    const int leftLength = passage.leftProfiles[ls].distance - passage.leftProfiles.back().distance;
    const int rightLength =
        passage.rightProfiles[rs].distance - passage.rightProfiles.back().distance;
    if (leftStart)
        qCDebug(lcEngine).noquote()
            << QString::asprintf("平板挂车左侧开始位置：%d，左侧长：%d", ls, leftLength);
    if (rightStart)
        qCDebug(lcEngine).noquote() << QString::asprintf("平板挂车右侧开始位置：%d", rs);

    storeBodies(passage, markBody(passage.leftProfiles, ls, extreme),
                markBody(passage.rightProfiles, rs, extreme));
    if (leftStart && rightStart)
        passage.cargoBoxLength = std::max(leftLength, rightLength);
    else
        passage.cargoBoxLength = leftStart ? leftLength : rightLength;
    qCDebug(lcEngine).noquote() << QString::asprintf("左平板长：%d右平板长：%d左高%d右高%d宽度%d",
                                                     leftLength, rightLength, passage.leftFender,
                                                     passage.rightFender, passage.cargoBoxWidth);
    return true;
}

bool analyseStakeTrailer(PassageData& passage, OutlineExtreme extreme) {
    passage.floorHeight = passage.cargoBoxWidth = 0;
    int length = 0;
    ProfileList& left = passage.leftProfiles;
    ProfileList& right = passage.rightProfiles;
    if (left.empty() || right.empty())
        return false;
    const auto leftMeans = rearHalfMeans(left);
    const auto rightMeans = rearHalfMeans(right);
    if (!leftMeans || !rightMeans)
        return false;
    const int wallL = leftMeans->wall;
    const int wallR = rightMeans->wall;
    auto innerMean = [&](const SideProfile& p) {
        return meanHeightBetween(p, wallR + kStakeFloorBand, wallL - kStakeFloorBand);
    };

    // The floor: inner points of the rear two thirds of the travel.
    const int first = left.front().distance;
    const int limit = first - (first - left.back().distance) / 3;
    double floorSum = 0;
    int floorCount = 0;
    for (const SideProfile& p : left) {
        if (p.distance >= limit)
            continue;
        for (const OutlinePoint& pt : p.points)
            if (pt.x > wallR + kStakeFloorBand && pt.x < wallL - kStakeFloorBand) {
                floorSum += pt.y;
                ++floorCount;
            }
    }
    if (floorCount == 0)
        return false; // nothing seen between the stakes: no floor to compare with
    const double floorMean = floorSum / floorCount;

    qCDebug(lcEngine).noquote() << "车辆中间数据";
    std::vector<int> kept; // indices of left profiles that show floor
    for (int i = 0; i < static_cast<int>(left.size()); ++i) {
        SideProfile& p = left[i];
        const auto mean = innerMean(p);
        if (mean && *mean < floorMean + kStakeFloorBand) {
            p.meanHeight = static_cast<int>(*mean);
            kept.push_back(i);
            qCDebug(lcEngine).noquote() << QString::asprintf("%d\t%d", p.distance, p.meanHeight);
        } else {
            p.valid = false;
        }
    }

    // The body begins where the floor has run level for more than 500 mm.
    const Eligibility eligible = eligibility(left, passage.length);
    int start = 0;
    bool open = false;
    int runStart = 0;
    const int n = static_cast<int>(kept.size());
    for (int d = 0; d + 1 < n; ++d) {
        const SideProfile& pd = left[kept[d]];
        if (!eligible(pd))
            continue;
        int k = d + 1;
        if (std::abs(pd.distance - left[kept[k]].distance) > kStakeGap) {
            open = false;
            continue;
        }
        while (k + 1 < n && std::abs(pd.distance - left[kept[k]].distance) <= kStakeStep)
            ++k;
        const SideProfile& pk = left[kept[k]];
        if (pk.distance == pd.distance) {
            open = false;
            continue;
        }
        const float slope = static_cast<float>(pd.meanHeight - pk.meanHeight) /
                            static_cast<float>(pd.distance - pk.distance);
        if (std::fabs(slope) >= kStakeSlope) {
            open = false;
        } else if (!open) {
            open = true;
            runStart = kept[d];
        } else if (left[runStart].distance - pd.distance > kStakeRun) {
            const int runDistance = left[runStart].distance;
            start = static_cast<int>(
                std::find_if(left.begin(), left.end(),
                             [&](const SideProfile& p) { return p.distance == runDistance; }) -
                left.begin());
            // The rear where it crossed the side plane, half a scan beyond the last profile.
            length = static_cast<int>(std::lround(runDistance - rearCrossing(left))) +
                     kStakeLengthAllowance;
            break;
        }
    }

    const Body leftBody = markBody(left, start, extreme);
    // Right profiles ahead of the left body start belong to the tractor.
    const int startDistance = left[start].distance;
    std::vector<const SideProfile*> rightProfiles;
    for (SideProfile& p : right) {
        p.valid = p.distance <= startDistance;
        if (p.valid)
            rightProfiles.push_back(&p);
    }
    const Body rightBody = bodyOf(rightProfiles, extreme);
    storeBodies(passage, leftBody, rightBody);
    passage.cargoBoxLength = length;
    qCDebug(lcEngine).noquote() << QString::asprintf("左仓栅长：%d右仓栅长：%d左高%d右高%d宽度%d",
                                                     length, 0, passage.leftFender,
                                                     passage.rightFender, passage.cargoBoxWidth);
    return true;
}

} // namespace engine
