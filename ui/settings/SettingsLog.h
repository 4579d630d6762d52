#pragma once

#include <QLoggingCategory>

// Diagnostics of the settings store: QT_LOGGING_RULES="profilon.settings.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
