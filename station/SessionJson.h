#pragma once

// The session of a measured vehicle as one JSON object, for the headless station's output and
// the tests that compare front ends: the vehicle, the registered and measured values and the
// verdicts.
//
//   {"vehicleType": "K33", "measureType": 1, "plate": "...", "serialNumber": "...",
//    "registered": {"length": .., "width": .., "height": ..},
//    "measured": {"length": .., "width": .., "height": .., "leftGuard": .., "rightGuard": ..,
//                 "cargoLength": .., "cargoWidth": ..},
//    "verdicts": {"overall": true, "length": true, "width": true, "height": true}}
//
// "verdicts" is absent until the session was judged.

#include "station/InspectionSession.h"

#include <QJsonObject>

namespace station {

QJsonObject sessionToJson(const InspectionSession& session);

} // namespace station
