#pragma once

// The steps of a passage evaluation that depend only on the measure type, shared by the engine
// object and the headless replay.

#include "engine/Dimensions.h"
#include "engine/MeasureType.h"
#include "engine/MirrorFilters.h"
#include "engine/PassageData.h"

#include <string>

namespace engine {

// Reads base + "0.rec" then base + "1.rec" after clearing both speeds.
bool readPassageRecords(const std::string& base, PassageData& passage, SideScannerSetup& left,
                        SideScannerSetup& right);

// Whether either side was driven faster than the limit (equal is not over).
bool isOverSpeed(const PassageData& passage, float speedLimit);

// The mirror and outlier filters of the measure type: the small-vehicle mirror removal for
// cars and minibuses, otherwise the trimming (unless switched off) and both window filters.
void filterMirrors(PassageData& passage, int measureType, bool trimmingOff,
                   const MirrorFilterSettings& settings = {});

constexpr DimensionVariant dimensionVariantFor(int measureType) {
    return measureType == measure::RearHalfTruck ? DimensionVariant::RearHalf
                                                 : DimensionVariant::Standard;
}

} // namespace engine
