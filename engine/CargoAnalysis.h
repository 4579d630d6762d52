#pragma once

// Trucks (measure types 0 and 8): the height of the cargo box's side boards, the height of the
// cargo floor, and the cargo box's width and length.

#include "engine/PassageData.h"

namespace engine {

constexpr int kAnalysisRunLength = 20; // profiles averaged into one smoothed height

// Board height of each side: the left list's result goes to rightFender, the right list's to
// leftFender. Needs 10 x runLength profiles in each list; otherwise both stay 0 and false is
// returned. Leaves each profile's valid flag for the floor analysis.
bool analyseSideBoards(PassageData& passage, int runLength = kAnalysisRunLength);

// Floor height and cargo box width from the profiles the board analysis left valid, then the
// cargo box length (0 when it cannot be found). False when the floor cannot be found.
bool analyseCargoFloor(PassageData& passage);

// Lane-position span of the left profiles that look into the open cargo box.
bool analyseCargoLength(PassageData& passage, int wallRight, int wallLeft);

} // namespace engine
