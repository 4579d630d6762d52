#pragma once

// The evaluation of one recorded passage, from its record files to the result: read both side
// records, check the speed, filter mirrors and outliers, run the analyses of the measure type,
// compute the dimensions and draw the model pictures. A plain function: the engine runs it on
// its evaluation worker, the replay command on its own thread.

#include "engine/Calibration.h"
#include "engine/Dimensions.h"
#include "engine/MeasurementResult.h"
#include "engine/MirrorFilters.h"
#include "engine/PassageData.h"

#include <functional>
#include <string>

namespace engine {

// Draws one model picture (side view when first) of the passage into path.
using PictureRenderer = std::function<bool(const PassageData&, bool first, const std::string& path)>;

struct EvaluationRequest {
    std::string passageBase; // "…$": the records are base + "0.rec", "1.rec", "Pin.rec"
    PassageOrigin origin = PassageOrigin::Live;
    int measureType = 0;
    float speedLimit = 1389; // mm/s; equal is not over
    int front2Start = 30000; // mm
    bool trimmingOff = false; // MeasureStart 1: no mirror trimming
    bool pinSearch = false;   // search the coupling pin in the light-curtain record
    // As Calibration/RobustOutline and LengthEdgeFit default.
    OutlineExtreme extreme = outlineExtremeOption(LaneCalibration::kDefaultRobustOutline);
    LengthEnds lengthEnds = lengthEndsOption(LaneCalibration::kDefaultLengthEdgeFit);
    std::string pictureDirectory; // empty: no pictures
    MirrorFilterSettings filters;
};

struct EvaluationHooks {
    // Each step as it ends (not DimensionsDone: the caller tells that one after it has handed
    // the result on).
    std::function<void(EvaluationStep)> progress;
    PictureRenderer renderPicture;
};

MeasurementResult evaluatePassage(const EvaluationRequest& request, const EvaluationHooks& hooks = {});

// The result of a passage that is not evaluated because `scanner` was not up for all of it: status
// ScannerLost, no values, the refusal text said through the hooks.
MeasurementResult refusedPassage(const EvaluationRequest& request, LaneScanner scanner,
                                 const EvaluationHooks& hooks = {});

} // namespace engine
