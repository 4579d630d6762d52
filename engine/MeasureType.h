#pragma once

// Measure types: the engine's evaluation selector, which the vehicle type decides. The number
// names the passage's record folder Datas/n/, goes to the controlling host and into the stored
// records, so the numbers stay as they are. Kept as whole numbers wherever they travel; these
// names and questions are how the code speaks of them.
namespace engine::measure {

enum MeasureType : int {
    Truck = 0,
    SmallCar = 1,
    Minibus = 2,
    BoxTrailer = 3,
    Flatbed = 4,
    StakeTrailer = 5,
    Bus = 6,
    Tractor = 7,
    RearHalfTruck = 8, // the width taken from the rear half of each side's travel
    ContainerSemitrailer = 15,
};

// Semitrailers and full trailers, whose front is the tractor's.
constexpr bool carriesTrailer(int measureType) {
    return measureType == BoxTrailer || measureType == Flatbed || measureType == StakeTrailer ||
           measureType == ContainerSemitrailer;
}

// Trucks with an open cargo box: their side boards and cargo box are measured and reported.
constexpr bool hasOpenCargoBox(int measureType) {
    return measureType == Truck || measureType == RearHalfTruck;
}

} // namespace engine::measure

namespace engine {

constexpr bool isValidMeasureType(int n) {
    return (n >= measure::Truck && n <= measure::RearHalfTruck) ||
           n == measure::ContainerSemitrailer;
}

} // namespace engine
