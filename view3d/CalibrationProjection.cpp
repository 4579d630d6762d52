/*
 * Computes the calibration view's visible box from its centre and scale, and changes that state on
 * key presses.
 */
#include "view3d/CalibrationProjection.h"

#include <Qt>

namespace view3d {

OrthoBox calibrationProjection(const CalibrationViewState& view) {
    const double s = view.scale;
    // At scale 10 and centre 0,0 the box runs from -5000 to 5000 across and from -800 to 6000
    // upwards.
    return {view.centreX - 500 * s, view.centreX + 500 * s, view.centreY - 80 * s,
            view.centreY + 600 * s};
}

bool applyCalibrationKey(CalibrationViewState& view, int key) {
    switch (key) {
    case Qt::Key_Left:
        view.centreX -= 100;
        return true;
    case Qt::Key_Right:
        view.centreX += 100;
        return true;
    case Qt::Key_Up:
        view.centreY += 100;
        return true;
    case Qt::Key_Down:
        view.centreY -= 100;
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Comma:
        if (view.scale > 1)
            view.scale -= 1;
        return true;
    case Qt::Key_Minus:
    case Qt::Key_Slash:
        view.scale += 1;
        return true;
    default:
        return false;
    }
}

FrontZoom frontZoom(int front2Start) {
    const double metres = front2Start / 1000.0;
    // For 4000 the scale is 5 and the centre 2000, so the box spans -500 to 4500: 500 mm spare at
    // either end.
    return {static_cast<float>(metres + 1), (metres + 1) * 500 - 500};
}

} // namespace view3d
