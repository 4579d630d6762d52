#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace fixture {

// Where the blue of the point cloud lies in packed RGB rows, top row first.
struct BlueSpread {
    std::size_t count = 0; // pixels where blue clearly dominates
    int topRow = -1;       // smallest row holding such a pixel, -1 without any
    int bottomRow = -1;
    double meanRow = 0;
    double meanColumn = 0;
};

BlueSpread blueSpread(std::span<const std::uint8_t> rgb, int width);

// Smallest row holding a pixel of the grey ground grid, -1 without any.
int topGreyRow(std::span<const std::uint8_t> rgb, int width);

// Pixels with any channel below `floor`; 0 means a white picture up to that tolerance.
std::size_t countNonWhite(std::span<const std::uint8_t> rgb, int floor);

} // namespace fixture
