/*
 * Starts from the kept values and overwrites only what this passage supplies, so the choice of
 * length and the type test decide the outcome.
 */
#include "station/MeasuredValues.h"

#include "engine/MeasureType.h"

namespace station {

using engine::measure::carriesTrailer;
using engine::measure::hasOpenCargoBox;

VehicleValues measuredValues(const engine::MeasurementResult& result, int measureType, LengthRule rule,
                             VehicleValues kept) {
    const engine::ScanCompleteValues v = engine::scanCompleteValues(result);
    VehicleValues m = kept;
    m.length = v.length;
    // The curtain wins if both rules are set; a trailer under the absolute rule keeps the length
    // assigned above.
    if (rule.fromLightCurtain)
        m.length = result.curtainLength;
    else if (rule.absolute && !carriesTrailer(measureType))
        m.length = result.absoluteLength;
    m.width = v.width;
    m.height = v.height;
    // For other types a repeat passage in the same session still carries the earlier guard and
    // cargo figures.
    if (hasOpenCargoBox(measureType)) {
        m.leftGuard = v.leftfender;
        m.rightGuard = v.rightfender;
        m.cargoWidth = v.cargoboxwidth;
        m.cargoLength = v.cargoboxlength;
    }
    return m;
}

} // namespace station
