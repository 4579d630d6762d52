#pragma once

#include "engine/PassageData.h"
#include "engine/pictures/PictureView.h"

namespace engine::pictures {

// Draws one model picture with the fixed-function pipeline into the current context's bound
// framebuffer: white background, the ground grid and every profile point in blue, seen from
// the view's camera. The side view of a passage with at most 5 left profiles stays white.
void drawScene(const PassageData& passage, View view);

} // namespace engine::pictures
