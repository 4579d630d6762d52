/*
 * Compares the vehicle's roof height with both side scanners' mounting heights and reports the
 * first that is too low, left before right.
 */
#include "tools/lanesim/Clearance.h"

namespace lanesim {

std::string clearanceProblem(const LaneConfig& lane, const VehicleModel& vehicle) {
    const int height = computeTruth(vehicle.boxes).height;
    const struct {
        const char* scanner;
        const char* key;
        int mounted;
    } sides[] = {{"left", "HeightLeft", lane.calibration.left.height},
                 {"right", "HeightRight", lane.calibration.right.height}};
    // Equality counts as a problem: a 4000 mm vehicle does not fit under a scanner at 4000 mm.
    for (const auto& side : sides)
        if (side.mounted <= height)
            return vehicle.code + " (" + std::to_string(height) + " mm high) does not fit under the " +
                   side.scanner + " scanner mounted at " + std::to_string(side.mounted) +
                   " mm (section Calibration, " + side.key + ")";
    return {};
}

} // namespace lanesim
