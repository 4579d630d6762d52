#include "view3d/OutlineCamera.h"

namespace view3d {

namespace {
constexpr float kFieldOfView = 60; // degrees, vertical
constexpr int kDegreesPerTurnStep = 16;
constexpr int kDragStep = 8; // 1/16 degree per pixel

float aspectOf(int width, int height) {
    return static_cast<float>(width) / static_cast<float>(height < 1 ? 1 : height);
}
} // namespace

int normalisedAngle(int angle) {
    // Same result as adding or subtracting full turns one at a time, without looping over
    // millions of turns for a wild value.
    if (angle < 0) {
        angle %= kFullTurn;
        return angle < 0 ? angle + kFullTurn : angle;
    }
    if (angle > kFullTurn) {
        angle %= kFullTurn;
        return angle == 0 ? kFullTurn : angle;
    }
    return angle;
}

CameraPose initialPose() {
    return {{0, 3000, 8000}, {0, 0, 0}, {0, 1, 0}};
}

CameraPose presetPose(PresetView view, float height, float length, bool recordShown) {
    const float middle = height / 2;
    switch (view) {
    case PresetView::Front:
        // Nothing measured yet (after "下一次测量" the passage is reset): a camera placed from
        // a zero height would stand 1 mm above the ground and see the grid edge-on as a line,
        // so the view shows the empty lane as at start instead.
        if (height < 1 && !recordShown)
            return initialPose();
        return {{0, middle, static_cast<float>(length * 0.4 / 0.364)}, {0, middle, 0}, {0, 1, 0}};
    case PresetView::Top:
        return {{0, length, 0}, {0, middle, 0}, {-1, 0, 0}};
    case PresetView::Left:
        return {{static_cast<float>(length * 0.45 / 0.5), height, 0}, {0, middle, 0}, {0, 1, 0}};
    }
    return initialPose();
}

QMatrix4x4 modelViewMatrix(const CameraPose& pose, const Rotation& rotation) {
    QMatrix4x4 m;
    m.lookAt(pose.eye, pose.centre, pose.up);
    m.translate(0, 0, -10);
    m.rotate(static_cast<float>(rotation.x) / kDegreesPerTurnStep, 1, 0, 0);
    m.rotate(static_cast<float>(rotation.y) / kDegreesPerTurnStep, 0, 1, 0);
    m.rotate(static_cast<float>(rotation.z) / kDegreesPerTurnStep, 0, 0, 1);
    return m;
}

QMatrix4x4 paintProjection(int width, int height) {
    QMatrix4x4 m;
    m.perspective(kFieldOfView, aspectOf(width, height), 1, 90000);
    return m;
}

QMatrix4x4 resizeProjection(int width, int height) {
    QMatrix4x4 m;
    m.perspective(kFieldOfView, aspectOf(width, height), 0.1f, 100);
    return m;
}

RotationTargets dragTargets(const Rotation& current, QPoint delta, Qt::MouseButtons buttons) {
    if (buttons & Qt::LeftButton)
        return {current.x + kDragStep * delta.y(), current.y + kDragStep * delta.x(), {}};
    if (buttons & Qt::RightButton)
        return {current.x + kDragStep * delta.y(), {}, current.z + kDragStep * delta.x()};
    return {};
}

} // namespace view3d
