/*
 * Flattens a measurement into the values reported for a completed scan, and names each status.
 * Trailers take their figures from the trailer result, other vehicles from the outline and the
 * cargo box.
 */
#include "engine/MeasurementResult.h"

namespace engine {

ScanCompleteValues scanCompleteValues(const MeasurementResult& r) {
    ScanCompleteValues v;
    v.imagename = r.imageName;
    if (r.isTrailer) {
        v.length = r.trailer.length;
        v.width = r.trailer.width;
        v.height = r.trailer.height();
        v.leftfender = r.trailer.leftSideHeight;
        v.rightfender = r.trailer.rightSideHeight;
        // The trailer result gives one width and length, so they are reported a second time as the
        // cargo box.
        v.cargoboxwidth = r.trailer.width;
        v.cargoboxlength = r.trailer.length;
        return v;
    }
    v.length = r.outline.length;
    v.width = r.outline.width;
    v.height = r.outline.height;
    v.leftfender = r.cargoBox.leftGuard();
    v.rightfender = r.cargoBox.rightGuard();
    v.cargoboxwidth = r.cargoBox.width;
    v.cargoboxlength = r.cargoBox.length;
    return v;
}

const char* statusName(MeasurementStatus status) {
    switch (status) {
    case MeasurementStatus::Measured:
        return "ok";
    case MeasurementStatus::FileReadFailed:
        return "file-read-failed";
    case MeasurementStatus::OverSpeed:
        return "over-speed";
    case MeasurementStatus::NoLanePosition:
        return "no-lane-position";
    case MeasurementStatus::ScannerLost:
        return "scanner-lost";
    }
    // Reached only by a value that is none of the enumerators.
    return "unknown";
}

} // namespace engine
