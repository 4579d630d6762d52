#include "engine/Dimensions.h"

#include "engine/ProfileMeasures.h"
#include "platform/Logging.h"

#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

int profileWidth(const SideProfile& profile) {
    int extreme = 0;
    for (const OutlinePoint& p : profile.points) {
        const int x = static_cast<int>(p.x);
        extreme = profile.isLeft ? std::max(extreme, x) : std::min(extreme, x);
    }
    return std::abs(extreme);
}

namespace {

double median(std::vector<double>& v);

// How far inside a profile's outermost point the points that form its extreme may lie: a few
// times a scanner's range noise, less than any step of a vehicle's outline worth measuring.
constexpr double kExtremeBand = 60; // mm

// Where the points of one surface lie within the band: a window of a couple of noise widths.
constexpr double kSurfaceWindow = 20; // mm

// A profile's extreme from the points that form it: among the values within kExtremeBand of the
// largest, the densest cluster (the most values within kSurfaceWindow, the outermost such cluster
// when several are as dense), and the middle of that cluster. The points of the outer surface
// (a flank, a roof) cluster at its place with the scanner's noise around it, so their middle
// sits on it; the few points of a surface turning away within the band (the shoulder above a
// car's flank, the top of a deck beside its edge) spread over the band and do not draw it in.
// 0 for none.
double bandExtreme(std::vector<double>& values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end(), std::greater<>());
    const double top = values.front();
    std::erase_if(values, [&](double v) { return v < top - kExtremeBand; });
    size_t best = 0, bestCount = 0;
    for (size_t i = 0, j = 0; i < values.size(); ++i) {
        j = std::max(j, i);
        while (j < values.size() && values[i] - values[j] <= kSurfaceWindow)
            ++j;
        if (j - i > bestCount) {
            best = i;
            bestCount = j - i;
        }
    }
    std::vector<double> cluster(values.begin() + static_cast<std::ptrdiff_t>(best),
                                values.begin() + static_cast<std::ptrdiff_t>(best + bestCount));
    return median(cluster);
}

} // namespace

// A profile's width on its side from its outer band of points.
int profileBandWidth(const SideProfile& profile) {
    std::vector<double> outward;
    for (const OutlinePoint& p : profile.points) {
        const double x = static_cast<int>(p.x); // whole millimetres, as profileWidth takes them
        outward.push_back(profile.isLeft ? x : -x);
    }
    return static_cast<int>(std::lround(std::max(0.0, bandExtreme(outward))));
}

// A profile's height from its top band of points.
int profileBandHeight(const SideProfile& profile) {
    std::vector<double> heights;
    for (const OutlinePoint& p : profile.points)
        heights.push_back(p.y);
    return static_cast<int>(std::lround(bandExtreme(heights)));
}

namespace {

// Widest profile of one side, over the profiles that take part in the width.
int sideWidth(const ProfileList& list, DimensionVariant variant, OutlineExtreme extreme) {
    int limit = 0;
    if (variant == DimensionVariant::RearHalf && !list.empty()) {
        const Travel travel = travelOf(list);
        limit = travel.highest - std::abs(travel.highest - travel.last) / 2;
    }
    std::vector<int> widths;
    for (const SideProfile& p : list) {
        if (p.points.empty() || p.excluded)
            continue;
        if (variant == DimensionVariant::RearHalf && p.distance >= limit)
            continue;
        widths.push_back(extreme == OutlineExtreme::BandOfPoints ? profileBandWidth(p) : profileWidth(p));
    }
    if (extreme != OutlineExtreme::Highest)
        return confirmedMaximum(widths);
    return widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
}

// The highest point confirmed by the neighbouring profiles of its side; with the band, each
// profile's top from its top band of points.
double confirmedHeight(const ProfileList& left, const ProfileList& right, OutlineExtreme extreme) {
    int top = 0;
    for (const ProfileList* list : {&left, &right}) {
        std::vector<int> tops;
        for (const SideProfile& profile : *list) {
            if (profile.points.empty())
                continue;
            if (extreme == OutlineExtreme::BandOfPoints) {
                tops.push_back(profileBandHeight(profile));
                continue;
            }
            double y = profile.points.front().y;
            for (const OutlinePoint& p : profile.points)
                y = std::max(y, p.y);
            tops.push_back(static_cast<int>(y));
        }
        top = std::max(top, confirmedMaximum(tops));
    }
    return top;
}

struct Highest {
    double y = 0;
    int profile = 0;
    int point = 0;
};

Highest highestPoint(const ProfileList& left, const ProfileList& right) {
    Highest top;
    int index = 0;
    for (const ProfileList* list : {&left, &right}) {
        for (const SideProfile& profile : *list) {
            for (size_t k = 0; k < profile.points.size(); ++k) {
                if (profile.points[k].y > top.y)
                    top = {profile.points[k].y, index, static_cast<int>(k)};
            }
            ++index;
        }
    }
    return top;
}

// Profiles per end in the line fit: about half a second of scans, short enough that a vehicle's
// change of pace hardly bends the line, long enough to average the lane positions' noise.
constexpr int kEdgeFitProfiles = 12;

double median(std::vector<double>& v) {
    const size_t half = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(half), v.end());
    if (v.size() % 2 == 1)
        return v[half];
    const double upper = v[half];
    return (*std::max_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(half)) + upper) / 2;
}

// A Theil-Sen slope of y over x for the points 0 .. count - 1: the median of the slopes between
// every two of them with different x; 0 when there are none. A lane position now and then is
// far off (the front scanner caught something else for one scan); a least-squares line would
// tilt towards it.
template <typename X, typename Y>
double theilSenSlope(size_t count, X x, Y y) {
    std::vector<double> slopes;
    slopes.reserve(count * (count - 1) / 2);
    for (size_t i = 0; i < count; ++i)
        for (size_t j = i + 1; j < count; ++j) {
            const double dx = x(j) - x(i);
            if (dx != 0)
                slopes.push_back((y(j) - y(i)) / dx);
        }
    return slopes.empty() ? 0 : median(slopes);
}

} // namespace

double travelPerScan(const ProfileList& list, int first, int count) {
    if (count < 2)
        return 0;
    return theilSenSlope(
        static_cast<size_t>(count), [](size_t i) { return static_cast<double>(i); },
        [&](size_t i) { return static_cast<double>(list[static_cast<size_t>(first) + i].distance); });
}

double fittedEdgePosition(const ProfileList& list, bool front) {
    const int n = static_cast<int>(list.size());
    const int m = std::min(n, kEdgeFitProfiles);
    const int first = front ? 0 : n - m;
    const double edge = front ? -0.5 : n - 0.5; // half a scan beyond the outer profile
    if (m < 2)
        return list[static_cast<size_t>(first)].distance;
    // The line's slope, then the median of what that slope leaves.
    const double slope = travelPerScan(list, first, m);
    std::vector<double> values;
    for (int i = first; i < first + m; ++i)
        values.push_back(list[static_cast<size_t>(i)].distance - slope * (i - edge));
    return median(values);
}

namespace {

// A side's scan period from its time stamps: the median step between neighbouring profiles,
// refined over the whole list by the whole number of scans it spans (a scan without the vehicle
// seen leaves a gap of two). Nothing when the time stamps do not increase.
std::optional<double> scanPeriod(const ProfileList& list) {
    std::vector<double> steps;
    for (size_t i = 1; i < list.size(); ++i) {
        const double step = list[i].timeStamp - list[i - 1].timeStamp;
        if (step > 0)
            steps.push_back(step);
    }
    if (steps.size() < 2)
        return std::nullopt;
    const double typical = median(steps);
    const double span = list.back().timeStamp - list.front().timeStamp;
    const double scans = std::round(span / typical);
    if (!(typical > 0) || !(scans >= 1))
        return std::nullopt;
    return span / scans;
}

// One side's bracket of a crossing in time: the crossing came after `from` and by `to`.
struct Bracket {
    double from = 0;
    double to = 0;
};

// The crossing's moment from the sides' brackets: the middle of their overlap. Brackets that do
// not overlap mean a side missed its scans at that end (noise, a shape one side sees later); the
// bracket nearer the vehicle's middle (later at the front, earlier at the rear) is then the one
// that missed, and the other one counts.
double crossingTime(const std::vector<Bracket>& brackets, bool front) {
    double from = brackets.front().from;
    double to = brackets.front().to;
    for (const Bracket& b : brackets) {
        from = std::max(from, b.from);
        to = std::min(to, b.to);
    }
    if (from <= to)
        return (from + to) / 2;
    const Bracket* outer = &brackets.front();
    for (const Bracket& b : brackets)
        if (front ? b.to < outer->to : b.from > outer->from)
            outer = &b;
    return (outer->from + outer->to) / 2;
}

// The lane position at a moment, on a Theil-Sen line through (time, lane position) of the given
// profiles.
double positionAt(const std::vector<const SideProfile*>& profiles, double time) {
    const double slope = theilSenSlope(
        profiles.size(), [&](size_t i) { return static_cast<double>(profiles[i]->timeStamp); },
        [&](size_t i) { return static_cast<double>(profiles[i]->distance); });
    std::vector<double> values;
    for (const SideProfile* p : profiles)
        values.push_back(p->distance - slope * (p->timeStamp - time));
    return median(values);
}

} // namespace

std::optional<CrossingPositions> bracketedCrossings(const ProfileList& left, const ProfileList& right) {
    std::vector<Bracket> fronts, rears;
    std::vector<const SideProfile*> nearFront, nearRear;
    for (const ProfileList* list : {&left, &right}) {
        const std::optional<double> period = scanPeriod(*list);
        if (!period)
            continue;
        fronts.push_back({list->front().timeStamp - *period, list->front().timeStamp});
        rears.push_back({list->back().timeStamp, list->back().timeStamp + *period});
        const size_t m = std::min(list->size(), static_cast<size_t>(kEdgeFitProfiles));
        for (size_t i = 0; i < m; ++i) {
            nearFront.push_back(&(*list)[i]);
            nearRear.push_back(&(*list)[list->size() - 1 - i]);
        }
    }
    if (fronts.empty())
        return std::nullopt;
    return CrossingPositions{positionAt(nearFront, crossingTime(fronts, true)),
                             positionAt(nearRear, crossingTime(rears, false))};
}

OutlineExtreme outlineExtremeOption(int robustOutline) {
    switch (robustOutline) {
    case 0:
        return OutlineExtreme::Highest;
    case 1:
        return OutlineExtreme::ConfirmedByNeighbours;
    default:
        return OutlineExtreme::BandOfPoints;
    }
}

LengthEnds lengthEndsOption(int lengthEdgeFit) {
    switch (lengthEdgeFit) {
    case 0:
        return LengthEnds::OuterProfiles;
    case 1:
        return LengthEnds::FittedEdges;
    default:
        return LengthEnds::BracketedCrossings;
    }
}

int confirmedMaximum(const std::vector<int>& v) {
    if (v.empty())
        return 0;
    if (v.size() == 1)
        return v.front();
    int best = std::min(v[0], v[1]);
    for (std::size_t i = 1; i + 1 < v.size(); ++i) {
        const int a = v[i - 1], b = v[i], c = v[i + 1];
        best = std::max(best, std::max(std::min(a, b), std::min(std::max(a, b), c)));
    }
    return std::max(best, std::min(v[v.size() - 2], v.back()));
}

void computeDimensions(PassageData& passage, int front2Start, DimensionVariant variant,
                       const PictureStep& pictures, OutlineExtreme extreme, LengthEnds ends) {
    const int leftWidth = sideWidth(passage.leftProfiles, variant, extreme);
    const int rightWidth = sideWidth(passage.rightProfiles, variant, extreme);
    passage.width = static_cast<float>(leftWidth + rightWidth);

    const Highest top = highestPoint(passage.leftProfiles, passage.rightProfiles);
    passage.height = static_cast<float>(extreme == OutlineExtreme::Highest
                                             ? top.y
                                             : confirmedHeight(passage.leftProfiles, passage.rightProfiles, extreme));

    // Without a left profile the distances default to 0 and 30000, so the length shows as 30000.
    int firstDistance = 0;
    int lastDistance = 30000;
    if (!passage.leftProfiles.empty()) {
        firstDistance = passage.leftProfiles.front().distance;
        lastDistance = passage.leftProfiles.back().distance;
        passage.diagnosticLength = static_cast<float>(std::abs(firstDistance - lastDistance));
    }
    passage.length = static_cast<float>(firstDistance - lastDistance);
    std::optional<CrossingPositions> crossings;
    if (ends == LengthEnds::BracketedCrossings)
        crossings = bracketedCrossings(passage.leftProfiles, passage.rightProfiles);
    if (crossings) {
        passage.length = static_cast<float>(crossings->front - crossings->rear);
    } else if (ends != LengthEnds::OuterProfiles && !passage.leftProfiles.empty()) {
        passage.length = static_cast<float>(fittedEdgePosition(passage.leftProfiles, true) -
                                            fittedEdgePosition(passage.leftProfiles, false));
    }

    int nearest = 99999;
    size_t nearestIndex = 0;
    for (size_t i = 0; i < passage.rightProfiles.size(); ++i) {
        const int distance = passage.rightProfiles[i].distance;
        if (distance != 0 && distance < nearest) {
            nearest = distance;
            nearestIndex = i;
        }
    }
    passage.absoluteLength = front2Start - nearest;
    // The nearest profile is the rear end of the right list; which end that is depends on the
    // direction of travel.
    if (crossings && nearest != 99999) {
        // The nearest lane position is the front face's when the rear crossed the side plane.
        passage.absoluteLength = static_cast<int>(std::lround(front2Start - std::min(crossings->front, crossings->rear)));
    } else if (ends != LengthEnds::OuterProfiles && nearest != 99999) {
        const bool rearIsFirst = nearestIndex < passage.rightProfiles.size() / 2;
        passage.absoluteLength = static_cast<int>(
            std::lround(front2Start - fittedEdgePosition(passage.rightProfiles, rearIsFirst)));
    }

    passage.imageName = QUuid::createUuid().toString(QUuid::WithBraces).toStdString();
    if (pictures)
        pictures(passage);

    if (variant == DimensionVariant::Standard) {
        qCDebug(lcEngine).noquote() << QString::asprintf(
            "目标尺寸:右长%.0f,宽%.0f,高%.0f,左长%f,%d,%d", std::fabs(passage.length),
            passage.width, passage.height, passage.diagnosticLength, top.profile, top.point);
    } else {
        qCDebug(lcEngine).noquote() << QString::asprintf(
            "目标尺寸:右长%.0f,宽%.0f,高%.0f,左长%f,%d,%d,%d,%d", std::fabs(passage.length),
            passage.width, passage.height, passage.diagnosticLength, top.profile, top.point,
            leftWidth, rightWidth);
    }
}

} // namespace engine
