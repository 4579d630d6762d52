#pragma once

#include "engine/PassageData.h"

#include <functional>

namespace engine {

enum class DimensionVariant {
    Standard,
    RearHalf, // measure type 8: width only from the rear half of each side's travel
};

// Called between the dimension formulas and the closing diagnostics; renders the pictures.
using PictureStep = std::function<void(const PassageData&)>;

// Width, height, length, diagnosticLength, absoluteLength and a new imageName.
void computeDimensions(PassageData& passage, int front2Start, DimensionVariant variant,
                       const PictureStep& pictures = {});

// The width of a profile on its side: largest x (left) or |smallest x| (right), from 0.
int profileWidth(const SideProfile& profile);

} // namespace engine
