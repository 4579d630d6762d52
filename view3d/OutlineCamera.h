#pragma once

#include <QMatrix4x4>
#include <QPoint>
#include <QVector3D>
#include <Qt>

#include <optional>

// Camera arithmetic of the outline view, free of any GL so it can be checked without a display.
// Scene units are millimetres: x across the lane, y height, z along the lane.
namespace view3d {

inline constexpr int kFullTurn = 5760; // 1/16 degree

// Brings an angle into 0..5760 the way the view always has: a full turn itself stays 5760 and
// is not folded to 0, so 5760 and 0 are two distinct stored values.
int normalisedAngle(int angle);

struct Rotation {
    int x = 0; // 1/16 degree
    int y = 0;
    int z = 0;
};

struct CameraPose {
    QVector3D eye;
    QVector3D centre;
    QVector3D up;
};

// Where the camera stands before any preset view is chosen.
CameraPose initialPose();

enum class PresetView { Front, Top, Left };

// The preset cameras from the measured height and length (mm). Before anything was measured
// (height below 1 mm) the front view falls back to the start pose, which shows the empty lane,
// unless a stored record is on show.
CameraPose presetPose(PresetView view, float height, float length, bool recordShown);

// lookAt, then translate (0, 0, -10), then rotate about x, y and z in that order.
QMatrix4x4 modelViewMatrix(const CameraPose& pose, const Rotation& rotation);

// Perspective of every paint: 60 degrees vertical, near 1, far 90000. A zero height counts as 1.
QMatrix4x4 paintProjection(int width, int height);

// Perspective set on a resize: 60 degrees vertical, near 0.1, far 100. A zero height counts as 1.
QMatrix4x4 resizeProjection(int width, int height);

// The angles a mouse move asks for, before normalisation; an axis left empty is not touched.
// The left button turns about x (vertical motion) and y (horizontal motion); otherwise the right
// button turns about x and z. Eight sixteenths of a degree per pixel.
struct RotationTargets {
    std::optional<int> x;
    std::optional<int> y;
    std::optional<int> z;
};
RotationTargets dragTargets(const Rotation& current, QPoint delta, Qt::MouseButtons buttons);

} // namespace view3d
