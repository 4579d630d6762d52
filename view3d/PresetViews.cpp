/*
 * Hands a computed preset pose to the outline view through its setters, resets the rotation so the
 * preset isn't seen turned, and requests the repaint last.
 */
#include "view3d/PresetViews.h"

#include "view3d/GLWidget.h"

namespace view3d {

void applyPresetView(GLWidget& view, PresetView preset, float height, float length,
                     bool recordShown) {
    const CameraPose pose = presetPose(preset, height, length, recordShown);
    view.setEye(pose.eye.x(), pose.eye.y(), pose.eye.z());
    view.setCenter(pose.centre.x(), pose.centre.y(), pose.centre.z());
    view.setUp(pose.up.x(), pose.up.y(), pose.up.z());
    view.setRotation(0, 0, 0);
    view.update();
}

} // namespace view3d
