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
int sideWidth(const ProfileList& list, DimensionVariant variant) {
    int limit = 0;
    if (variant == DimensionVariant::RearHalf && !list.empty()) {
        const Travel travel = travelOf(list);
        limit = travel.highest - std::abs(travel.highest - travel.last) / 2;
    }
    int width = 0;
    for (const SideProfile& p : list) {
        if (p.points.empty() || p.excluded)
            continue;
        if (variant == DimensionVariant::RearHalf && p.distance >= limit)
            continue;
        width = std::max(width, profileWidth(p));
    }
    return width;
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

} // namespace

void computeDimensions(PassageData& passage, int front2Start, DimensionVariant variant,
                       const PictureStep& pictures) {
    const int leftWidth = sideWidth(passage.leftProfiles, variant);
    const int rightWidth = sideWidth(passage.rightProfiles, variant);
    passage.width = static_cast<float>(leftWidth + rightWidth);

    const Highest top = highestPoint(passage.leftProfiles, passage.rightProfiles);
    passage.height = static_cast<float>(top.y);

    // Without a left profile the distances default to 0 and 30000, so the length shows as 30000.
    int firstDistance = 0;
    int lastDistance = 30000;
    if (!passage.leftProfiles.empty()) {
        firstDistance = passage.leftProfiles.front().distance;
        lastDistance = passage.leftProfiles.back().distance;
        passage.diagnosticLength = static_cast<float>(std::abs(firstDistance - lastDistance));
    }
    passage.length = static_cast<float>(firstDistance - lastDistance);

    int nearest = 99999;
    for (const SideProfile& p : passage.rightProfiles)
        if (p.distance != 0)
            nearest = std::min(nearest, p.distance);
    passage.absoluteLength = front2Start - nearest;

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
