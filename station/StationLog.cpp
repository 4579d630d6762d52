/*
 * Defines the logging category object that the station's sources share.
 */
#include "station/StationLog.h"

Q_LOGGING_CATEGORY(lcStation, "profilon.station")
