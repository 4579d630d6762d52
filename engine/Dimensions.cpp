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
        widths.push_back(profileWidth(p));
    }
    if (extreme == OutlineExtreme::ConfirmedByNeighbours)
        return confirmedMaximum(widths);
    return widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
}

// The highest point confirmed by the neighbouring profiles of its side.
double confirmedHeight(const ProfileList& left, const ProfileList& right) {
    int top = 0;
    for (const ProfileList* list : {&left, &right}) {
        std::vector<int> tops;
        for (const SideProfile& profile : *list) {
            if (profile.points.empty())
                continue;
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

} // namespace

double fittedEdgePosition(const ProfileList& list, bool front) {
    // Scans come at the scanner's own fixed pace, so the profile's place in the list is its
    // time; the time stamps are arrival times and jitter with the network.
    const int n = static_cast<int>(list.size());
    const int m = std::min(n, kEdgeFitProfiles);
    const int first = front ? 0 : n - m;
    const double edge = front ? -0.5 : n - 0.5; // half a scan beyond the outer profile
    if (m < 2)
        return list[static_cast<size_t>(first)].distance;
    auto distance = [&](int i) { return static_cast<double>(list[static_cast<size_t>(i)].distance); };
    // A Theil-Sen line: the median of the slopes between every two profiles, then the median
    // of what that slope leaves. A lane position now and then is far off (the front scanner
    // caught something else for one scan); a least-squares line would tilt towards it.
    std::vector<double> values;
    values.reserve(static_cast<size_t>(m * (m - 1) / 2));
    for (int i = first; i < first + m; ++i)
        for (int j = i + 1; j < first + m; ++j)
            values.push_back((distance(j) - distance(i)) / (j - i));
    const double slope = median(values);
    values.clear();
    for (int i = first; i < first + m; ++i)
        values.push_back(distance(i) - slope * (i - edge));
    return median(values);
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
    passage.height = static_cast<float>(extreme == OutlineExtreme::ConfirmedByNeighbours
                                             ? confirmedHeight(passage.leftProfiles, passage.rightProfiles)
                                             : top.y);

    // Without a left profile the distances default to 0 and 30000, so the length shows as 30000.
    int firstDistance = 0;
    int lastDistance = 30000;
    if (!passage.leftProfiles.empty()) {
        firstDistance = passage.leftProfiles.front().distance;
        lastDistance = passage.leftProfiles.back().distance;
        passage.diagnosticLength = static_cast<float>(std::abs(firstDistance - lastDistance));
    }
    passage.length = static_cast<float>(firstDistance - lastDistance);
    if (ends == LengthEnds::FittedEdges && !passage.leftProfiles.empty()) {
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
    if (ends == LengthEnds::FittedEdges && nearest != 99999) {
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
