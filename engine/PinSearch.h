#pragma once

#include "engine/PassageData.h"

#include <string>

namespace engine {

// Finds the coupling pin in the light-curtain record: a stretch of 300 to 1000 mm of travel in
// which nearly every curtain beam is interrupted. Sets pinPosition (0 on failure) and
// curtainLength.
bool searchPin(const std::string& pinRecordPath, PassageData& passage);

} // namespace engine
