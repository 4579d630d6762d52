/*
 * Loads a passage's two side records, compares its speeds with the limit and filters out mirrors
 * and outliers, working on the caller's PassageData and keeping no state.
 */
#include "engine/EvaluationSteps.h"

#include "engine/RecordFiles.h"
#include "engine/SideRecordReading.h"

namespace engine {

bool readPassageRecords(const std::string& base, PassageData& passage, SideScannerSetup& left,
                        SideScannerSetup& right) {
    passage.leftSpeed = passage.rightSpeed = 0;
    // A failed right record ends the reading before the left file is tried; with the speeds
    // cleared first, none carries over from an earlier passage.
    return readSideRecord(base + kRightRecordSuffix, passage, left, right) &&
           readSideRecord(base + kLeftRecordSuffix, passage, left, right);
}

bool isOverSpeed(const PassageData& passage, float speedLimit) {
    return speedLimit < passage.leftSpeed || speedLimit < passage.rightSpeed;
}

void filterMirrors(PassageData& passage, int measureType, bool trimmingOff,
                   const MirrorFilterSettings& settings) {
    if (measureType == measure::SmallCar || measureType == measure::Minibus) {
        smallVehicleMirrors(passage, settings);
        return;
    }
    if (!trimmingOff)
        trimMirrors(passage, settings);
    windowFilter(passage, true);
    windowFilter(passage, false);
}

} // namespace engine
