#pragma once

#include <QString>

namespace station {

// The station's clock policy: the computer's clock follows the inspection service's time
// ("yyyy-MM-dd hh:mm:ss"). True when the clock is set or already right; false when the text is
// no time or the clock cannot be set (a missing right is logged once).
bool setClockFromServiceTime(const QString& text);

} // namespace station
