#pragma once

// What the save-time upload tells the inspection service about the session's vehicle: its
// registered and measured values as the service's texts, and the verdicts judged the way the
// upload judges them (which differ from the station's own judgement; see judgeForUpload).

#include "network/InspectionMessages.h"
#include "station/InspectionSession.h"

#include <QString>

namespace station {

// A registered or weighed value as the service reads it: empty where none is known, whole
// numbers without a decimal point.
QString serviceValueText(double value);

// inspector: the logged-in user; guardsMeasured: "V1.0/MeasureFender" (the left guard's height
// is sent only then).
network::ResultValues uploadValues(const InspectionSession& session, const QString& inspector, bool guardsMeasured);

} // namespace station
