#pragma once

#include <QLoggingCategory>

// The station core's diagnostics ("profilon.station").
Q_DECLARE_LOGGING_CATEGORY(lcStation)
