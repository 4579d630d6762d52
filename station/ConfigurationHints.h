#pragma once

// What the operator must change in the station's ini file when the lane cannot come up because
// of it, in the operator's words; empty when the file is not the reason.

#include "engine/StationConfig.h"

#include <QString>

namespace station {

// The side scanners are read through the ROD4's ASCII protocol only: section Connection, key
// Protocol must say ASCII_POLAR or ASCII_CARTESIAN (missing, it reads as the design's BINARY).
QString sideProtocolHint(const engine::StationConfig& config);

} // namespace station
