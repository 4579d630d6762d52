#pragma once

// The outcome of one evaluated passage, as one value: how it ended, the vehicle's overall
// dimensions, the values of its type, and the evaluated profiles for the views. Every consumer
// (the window, the replay command, the headless station) fills its own form from this value.

#include "engine/EvaluationStep.h"
#include "engine/LiveScans.h"
#include "engine/PassageData.h"

#include <QMetaType>

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class MeasurementStatus {
    Measured,
    FileReadFailed, // a side record could not be read
    OverSpeed,      // a side record shows a speed above the limit
    NoLanePosition, // the front scanner never saw the vehicle: no scan has a lane position
    ScannerLost,    // a scanner the passage needs was not up for all of it: not evaluated
};

// Where the evaluated passage came from.
enum class PassageOrigin {
    Live,      // a vehicle that just drove through
    Recording, // a recorded passage evaluated again (the offline test, the replay)
};

// Overall dimensions of the vehicle's outline, mm.
struct OutlineDimensions {
    int length = 0;
    int width = 0;
    int height = 0;
};

// Open-box trucks (measure types 0 and 8): board heights and the cargo floor above ground, and
// the cargo box's inside width and length, mm. Zero where the analysis found nothing.
struct CargoBoxValues {
    int leftBoardHeight = 0;
    int rightBoardHeight = 0;
    int floorHeight = 0;
    int width = 0;
    int length = 0;

    // The side guards' heights as the station reports them: board top above the floor.
    int leftGuard() const { return leftBoardHeight - floorHeight; }
    int rightGuard() const { return rightBoardHeight - floorHeight; }
};

// Trailers (measure types 3, 4, 5 and 15): the body that carries the load, mm.
struct TrailerBody {
    int length = 0;
    int width = 0;
    int leftSideHeight = 0;
    int rightSideHeight = 0;

    int height() const { return leftSideHeight > rightSideHeight ? leftSideHeight : rightSideHeight; }
};

struct MeasurementResult {
    MeasurementStatus status = MeasurementStatus::Measured;
    PassageOrigin origin = PassageOrigin::Live;
    int measureType = 0;
    std::string passageBase; // the record files' base name, "Datas//n//RYYYYMMDD_hhmmss$"

    OutlineDimensions outline;
    CargoBoxValues cargoBox;
    bool isTrailer = false;
    TrailerBody trailer;
    std::string imageName; // the model pictures' name, without "_1.jpg" / "_2.jpg"

    float leftSpeed = 0;  // mm/s, highest speed each side record shows
    float rightSpeed = 0; // mm/s
    int absoluteLength = 0; // mm, front2Start minus the nearest right lane position
    int pinPosition = 0;    // mm, lane position of the coupling pin (0: not searched or not found)
    int curtainLength = 0;  // mm, travel the light curtain saw the vehicle for
    float diagnosticLength = 0; // mm, distance covered by the left profiles
    // ScannerLost: the first scanner (left, right, front) whose link was not up throughout.
    LaneScanner lostScanner = LaneScanner::Left;

    // The steps of the evaluation in order, DimensionsDone last when it measured.
    std::vector<EvaluationStep> steps;
    // The evaluated profiles (read back from the records and filtered), for the 3D view.
    std::shared_ptr<const PassageData> passage;

    bool measured() const { return status == MeasurementStatus::Measured; }
};

// The eight values the window's result slot takes, in the station's traditional order. For a
// trailer the first three describe the trailer body and the board values its two sides.
struct ScanCompleteValues {
    int length = 0;
    int width = 0;
    int height = 0;
    int leftfender = 0;
    int rightfender = 0;
    int cargoboxwidth = 0;
    int cargoboxlength = 0;
    std::string imagename;
};
ScanCompleteValues scanCompleteValues(const MeasurementResult& result);

// "ok", "file-read-failed", "over-speed", "no-lane-position", "scanner-lost": the status as the
// tools print it.
const char* statusName(MeasurementStatus status);

} // namespace engine

Q_DECLARE_METATYPE(engine::MeasurementResult)
