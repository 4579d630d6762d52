#pragma once

// The steps of a passage evaluation that depend only on the measure type, shared by the engine
// object and the headless replay.

#include "engine/Dimensions.h"
#include "engine/MirrorFilters.h"
#include "engine/PassageData.h"

#include <string>

namespace engine {

// Measure types (the record directory Datas/n/ and the evaluation selector).
namespace measure {
constexpr int Truck = 0;
constexpr int SmallCar = 1;
constexpr int Minibus = 2;
constexpr int BoxTrailer = 3;
constexpr int Flatbed = 4;
constexpr int StakeTrailer = 5;
constexpr int Bus = 6;
constexpr int Tractor = 7;
constexpr int RearHalfTruck = 8;
constexpr int ContainerSemitrailer = 15;
} // namespace measure

constexpr bool isValidMeasureType(int n) { return (n >= 0 && n <= 8) || n == 15; }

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
