#pragma once

// Trailers (measure types 3, 4, 5 and 15): where the trailer body begins on each side, its
// length, its side heights and its width. Results: leftFender and rightFender (the two side
// heights), cargoBoxWidth and cargoBoxLength. The heights and the width take each profile's
// extreme as `extreme` says, like the overall outline (Highest: the design's single points).

#include "engine/Dimensions.h"
#include "engine/PassageData.h"

namespace engine {

// Box trailer: the body begins after the steepest rise of the mean height. With Highest the rise
// between two profiles' own figures, as the design has it; otherwise a rise the neighbouring
// profiles confirm, over the travel the lane positions around it give, so that one profile's
// noise cannot make the body begin.
bool analyseBoxTrailer(PassageData& passage, int runLength = 20,
                       OutlineExtreme extreme = OutlineExtreme::Highest);

// Flatbed (minimum flat run 800 mm) and container semitrailer (500 mm): the body begins where
// the deck widens after a long flat top.
bool analyseFlatbed(PassageData& passage, int runLength, int minimumRun,
                    OutlineExtreme extreme = OutlineExtreme::Highest);

// Stake trailer: the body begins where the floor seen between the stakes runs level.
bool analyseStakeTrailer(PassageData& passage, OutlineExtreme extreme = OutlineExtreme::Highest);

} // namespace engine
