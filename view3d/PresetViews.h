#pragma once

#include "view3d/OutlineCamera.h"

class GLWidget;

namespace view3d {

// Places the view's camera for a preset (front, top or left) from the measured height and
// length in mm, clears the mouse rotation and asks for a repaint. recordShown: the window is
// showing a stored record rather than a fresh measurement.
void applyPresetView(GLWidget& view, PresetView preset, float height, float length,
                     bool recordShown);

} // namespace view3d
