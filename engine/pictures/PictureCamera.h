#pragma once

#include "engine/Types.h"
#include "engine/pictures/PictureView.h"

namespace engine::pictures {

struct Vec3 {
    double x = 0;
    double y = 0;
    double z = 0;
};

// Arguments of gluLookAt, scene millimetres.
struct CameraPose {
    Vec3 eye;
    Vec3 centre;
    Vec3 up;
};

// How far the substitute eye stands from the look-at point when the measured camera collapses:
// at 40 degrees of vertical field this frames some 7 m of height, enough for any vehicle.
inline constexpr double kFallbackEyeDistance = 10000; // mm

// The camera the design places from the engine's length and height, taken as they are: a
// negative length (vehicle moving away, or the −30000 of an empty left list) puts the eye on
// the other side of the vehicle or below the ground.
CameraPose measuredCamera(View view, float length, float height);

// True when gluLookAt cannot build a view from the pose: eye on the look-at point, viewing
// direction along the up vector, or a value that is not finite.
bool isDegenerate(const CameraPose& pose);

// The measured camera, or, when it is degenerate, the eye moved to kFallbackEyeDistance from
// the look-at point along the view's own axis (+x for the side view, +y for the top view).
// Non-finite length or height count as 0. A zero length thus still yields a side picture of
// the cloud instead of a matrix full of zeros or NaN.
CameraPose pictureCamera(View view, float length, float height);

// zm: the middle lane position of the left list, dn + (d0 − dn) / 2 in floats; the scene's z is
// a point's lane position minus zm. An empty left list has no middle; 0 keeps the lane
// positions as they are, so the right points still land in the top view.
float middleLanePosition(const ProfileList& left);

} // namespace engine::pictures
