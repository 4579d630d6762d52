#pragma once

// A stored passage for the views: its cross-sections read back from its record files, with
// nothing filtered, measured or drawn. The passage brings its own geometry and background, so
// reading it touches no scanner unit and no passage being measured.

#include "engine/PassageData.h"

#include <memory>
#include <string>

namespace engine {

// recordFile names one of the passage's files ("…$0.rec", "…$1.rec", "…$F.rec"). Null when
// the file does not exist or a side record cannot be read.
std::shared_ptr<const PassageData> loadStoredPassage(const std::string& recordFile);

} // namespace engine
