#pragma once

#include "engine/PassageData.h"
#include "engine/PassageEvaluation.h"
#include "engine/pictures/PictureView.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::pictures {

// dir + "/" + imageName + "_1.jpg" (side) or "_2.jpg" (top); a trailing "/" of dir is not
// doubled, and an empty dir leaves a name relative to the working directory.
std::string picturePath(const std::string& dir, const std::string& imageName, View view);

// The picture as kPictureWidth x kPictureHeight packed RGB rows, top row first. Empty, after
// a warning naming the failing step, when no off-screen OpenGL context can be set up.
std::optional<std::vector<std::uint8_t>> renderToRgb(const PassageData& passage, View view);

// Renders and saves one model picture as JPEG. The directory must exist; it is not created.
// False, after a warning, when nothing was written; the evaluation goes on either way.
bool renderModelPicture(const PassageData& passage, View view, const std::string& path);

// The engine's picture renderer: the side view first, then the top view, each drawn off-screen
// on the thread that evaluates.
PictureRenderer modelPictureRenderer();

} // namespace engine::pictures
