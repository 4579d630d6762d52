#pragma once

// Trailers (measure types 3, 4, 5 and 15): where the trailer body begins on each side, its
// length, its side heights and its width. Results: leftFender and rightFender (the two side
// heights), cargoBoxWidth and cargoBoxLength. The heights and the width take each profile's
// extreme as `extreme` says, like the overall outline (Highest: the design's single points).

#include "engine/Dimensions.h"
#include "engine/PassageData.h"

namespace engine {

// Box trailer: the body begins after the steepest rise of the mean height from one profile to
// the next. With Highest over the two profiles' own lane positions, as the design has it;
// otherwise over the travel a robust line through the lane positions around them gives, so that
// one profile's lane position cannot make the body begin.
bool analyseBoxTrailer(PassageData& passage, int runLength = 20,
                       OutlineExtreme extreme = OutlineExtreme::Highest);

// Flatbed (minimum flat run 800 mm) and container semitrailer (500 mm): the body begins where
// the deck widens after a long flat top.
bool analyseFlatbed(PassageData& passage, int runLength, int minimumRun,
                    OutlineExtreme extreme = OutlineExtreme::Highest);

// Stake trailer: the body begins where the floor seen between the stakes runs level.
bool analyseStakeTrailer(PassageData& passage, OutlineExtreme extreme = OutlineExtreme::Highest);

} // namespace engine
