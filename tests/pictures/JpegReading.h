#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fixture {

struct DecodedJpeg {
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<std::uint8_t> rgb; // packed rows, top row first
};

// Decodes a JPEG file to RGB; empty when the file is missing or not a valid JPEG.
std::optional<DecodedJpeg> readJpeg(const std::string& path);

} // namespace fixture
