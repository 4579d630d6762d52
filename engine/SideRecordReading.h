#pragma once

#include "engine/PassageData.h"

#include <string>

namespace engine {

// Reads one side record into that side's profile list, with the side's speed and mean extreme,
// min/max distance and the provisional length. The header replaces the geometry and the
// background of the matching side (left or right setup). Returns false, with the passage left
// as it was apart from the reset type-specific results, when the file cannot be opened, is too
// large or has no usable header.
bool readSideRecord(const std::string& path, PassageData& passage, SideScannerSetup& left,
                    SideScannerSetup& right);

// Leading and trailing zero lane positions of each list take the nearest non-zero one.
void fillMissingDistances(PassageData& passage);

} // namespace engine
