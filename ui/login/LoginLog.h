#pragma once

#include <QLoggingCategory>

// Diagnostics of the login and user pages; enable with QT_LOGGING_RULES="profilon.login=true".
// Never carries a password or its digest.
Q_DECLARE_LOGGING_CATEGORY(lcLogin)
