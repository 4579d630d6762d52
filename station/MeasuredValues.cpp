/*
 * Turns an engine result into the station's vehicle values, starting from the values already held
 * and overwriting only what this passage supplies. The measure type decides which length rule may
 * apply and whether guard and cargo values are taken.
 */
#include "station/MeasuredValues.h"

namespace station {

bool isTrailerType(int measureType) {
    return measureType == 3 || measureType == 4 || measureType == 5 || measureType == 15;
}

bool reportsTypeValues(int measureType) {
    return measureType == 0 || measureType == 8;
}

VehicleValues measuredValues(const engine::MeasurementResult& result, int measureType, LengthRule rule,
                             VehicleValues kept) {
    const engine::ScanCompleteValues v = engine::scanCompleteValues(result);
    VehicleValues m = kept;
    m.length = v.length;
    // The curtain wins when both rules are set, trailers included. With only absolute set, type 3
    // keeps the scan's length and type 0 takes absoluteLength.
    if (rule.fromLightCurtain)
        m.length = result.curtainLength;
    else if (rule.absolute && !isTrailerType(measureType))
        m.length = result.absoluteLength;
    m.width = v.width;
    m.height = v.height;
    if (reportsTypeValues(measureType)) {
        m.leftGuard = v.leftfender;
        m.rightGuard = v.rightfender;
        m.cargoWidth = v.cargoboxwidth;
        m.cargoLength = v.cargoboxlength;
    }
    return m;
}

} // namespace station
