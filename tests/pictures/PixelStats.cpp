#include "PixelStats.h"

#include <cstdlib>

namespace fixture {

namespace {

// The grid is neutral grey and the background white; only the cloud's points, or the JPEG's
// blur of them, have blue well above red and green.
bool isBlue(const std::uint8_t* pixel) {
    const int r = pixel[0];
    const int g = pixel[1];
    const int b = pixel[2];
    return b >= 128 && b - r >= 64 && b - g >= 64;
}

// The grid's (0.8, 0.8, 0.8) is 204; a little room for blending with white at line edges.
bool isGridGrey(const std::uint8_t* pixel) {
    const int r = pixel[0];
    const int g = pixel[1];
    const int b = pixel[2];
    return r >= 190 && r <= 220 && std::abs(r - g) <= 4 && std::abs(r - b) <= 4;
}

} // namespace

BlueSpread blueSpread(std::span<const std::uint8_t> rgb, int width) {
    BlueSpread spread;
    const std::size_t pixels = rgb.size() / 3;
    double rowSum = 0;
    double columnSum = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        if (!isBlue(rgb.data() + 3 * i))
            continue;
        const int row = static_cast<int>(i / static_cast<std::size_t>(width));
        const int column = static_cast<int>(i % static_cast<std::size_t>(width));
        if (spread.count == 0)
            spread.topRow = row;
        spread.bottomRow = row;
        rowSum += row;
        columnSum += column;
        ++spread.count;
    }
    if (spread.count > 0) {
        spread.meanRow = rowSum / static_cast<double>(spread.count);
        spread.meanColumn = columnSum / static_cast<double>(spread.count);
    }
    return spread;
}

int topGreyRow(std::span<const std::uint8_t> rgb, int width) {
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        if (isGridGrey(rgb.data() + i))
            return static_cast<int>(i / 3 / static_cast<std::size_t>(width));
    }
    return -1;
}

std::size_t countNonWhite(std::span<const std::uint8_t> rgb, int floor) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        if (rgb[i] < floor || rgb[i + 1] < floor || rgb[i + 2] < floor)
            ++count;
    }
    return count;
}

} // namespace fixture
