/*
 * Defines the settings log category; debug messages stay off by default.
 */
#include "ui/settings/SettingsLog.h"

Q_LOGGING_CATEGORY(lcSettings, "profilon.settings", QtInfoMsg)
