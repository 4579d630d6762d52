#include "engine/pictures/PictureCamera.h"

#include <cmath>

namespace engine::pictures {

namespace {

// tan(20 degrees), half the vertical field of view: the design's distances are chosen so
// that 0.45 (side) or 0.5 (top) of the length fills half the picture height.
constexpr double kHalfFieldTangent = 0.364;

Vec3 minus(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double norm(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

bool isFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float finiteOrZero(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

} // namespace

CameraPose measuredCamera(View view, float length, float height) {
    const Vec3 centre{0, height / 2.0, 0};
    if (view == View::Side)
        return {{length * 0.45 / kHalfFieldTangent, height, 0}, centre, {0, 1, 0}};
    return {{0, length * 0.5 / kHalfFieldTangent, 0}, centre, {-1, 0, 0}};
}

bool isDegenerate(const CameraPose& pose) {
    if (!isFinite(pose.eye) || !isFinite(pose.centre) || !isFinite(pose.up))
        return true;
    const Vec3 forward = minus(pose.centre, pose.eye);
    const double forwardLength = norm(forward);
    const double upLength = norm(pose.up);
    // Under a millimetre the direction is rounding noise; a sine below 1e-6 between the
    // direction and up leaves gluLookAt a side vector too short to normalise reliably.
    if (forwardLength < 1.0 || upLength == 0)
        return true;
    return norm(cross(forward, pose.up)) < 1e-6 * forwardLength * upLength;
}

CameraPose pictureCamera(View view, float length, float height) {
    CameraPose pose = measuredCamera(view, finiteOrZero(length), finiteOrZero(height));
    if (!isDegenerate(pose))
        return pose;
    pose.eye = pose.centre;
    if (view == View::Side)
        pose.eye.x += kFallbackEyeDistance;
    else
        pose.eye.y += kFallbackEyeDistance;
    return pose;
}

float middleLanePosition(const ProfileList& left) {
    if (left.empty())
        return 0;
    const float d0 = static_cast<float>(left.front().distance);
    const float dn = static_cast<float>(left.back().distance);
    return dn + (d0 - dn) / 2;
}

} // namespace engine::pictures
