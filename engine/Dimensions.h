#pragma once

#include "engine/PassageData.h"

#include <functional>
#include <vector>

namespace engine {

enum class DimensionVariant {
    Standard,
    RearHalf, // measure type 8: width only from the rear half of each side's travel
};

// How the width and height are taken from the profiles' extremes.
enum class OutlineExtreme {
    // The outermost and highest point of any profile (the station's figures).
    Highest,
    // Each profile's extreme as its neighbours along the travel confirm it (the middle of the
    // profile's own and its two neighbours' extremes), then the largest of those: a lone noisy
    // point of one scan is dropped, a part seen in two scans or more (a mirror, a rail, a roof
    // antenna a few centimetres thick) stays.
    ConfirmedByNeighbours,
};

// Called between the dimension formulas and the closing diagnostics; renders the pictures.
using PictureStep = std::function<void(const PassageData&)>;

// Width, height, length, diagnosticLength, absoluteLength and a new imageName.
void computeDimensions(PassageData& passage, int front2Start, DimensionVariant variant,
                       const PictureStep& pictures = {}, OutlineExtreme extreme = OutlineExtreme::Highest);

// The largest of the values each confirmed by its neighbours (the middle of three; the smaller
// of two at the ends); 0 for none.
int confirmedMaximum(const std::vector<int>& values);

// The width of a profile on its side: largest x (left) or |smallest x| (right), from 0.
int profileWidth(const SideProfile& profile);

} // namespace engine
