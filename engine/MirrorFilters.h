#pragma once

#include "engine/PassageData.h"

namespace engine {

struct MirrorFilterSettings {
    int centreBand = 600;    // mm, half-width of the band around the vehicle centre
    int centreHeight = 1000; // mm, points above it outside the band are side points
    int mirrorMargin = 320;  // mm of travel a small vehicle's mirror window spans
};

// Deletes leading profiles that show only mirrors (and the run-in of a long left list).
void trimMirrors(PassageData& passage, const MirrorFilterSettings& settings = {});
// Marks profiles whose extreme lies beyond the side's mean extreme near the vehicle's front.
void windowFilter(PassageData& passage, bool isLeft);
// Marks the widest window of profiles (the mirrors) of a car or minibus as excluded.
void smallVehicleMirrors(PassageData& passage, const MirrorFilterSettings& settings = {});

} // namespace engine
