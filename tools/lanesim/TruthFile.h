#pragma once

#include "tools/lanesim/PassageRecorder.h"
#include "tools/lanesim/VehicleModel.h"

#include <QJsonObject>

#include <string>

namespace lanesim {

// length, width, height and every type-specific value the model has, in mm.
QJsonObject truthToJson(const VehicleTruth& truth);

// The approach and each scanner's phase (of a scan) and clock rate error (ppm).
QJsonObject timingToJson(const PassageTiming& timing);

// The truth file next to a recorded passage: what was driven, how, and its true dimensions.
bool writeTruthFile(const VehicleModel& vehicle, const PassageOptions& options,
                    const RecordedPassage& passage, std::string* error = nullptr);

} // namespace lanesim
