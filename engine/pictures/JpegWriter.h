#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace engine::pictures {

// Saves packed 8-bit RGB rows, top row first, as a baseline JPEG of quality 100 with
// libjpeg's default tables. Returns false, after a warning, when the size does not match the
// buffer, the file cannot be created or libjpeg fails; a half-written file is removed.
// The directory is never created.
bool writeJpeg(const std::string& path, int width, int height,
               std::span<const std::uint8_t> rgbTopDown);

} // namespace engine::pictures
