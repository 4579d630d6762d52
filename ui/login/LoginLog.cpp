/*
 * Defines the logging category that the login code writes to.
 */
#include "ui/login/LoginLog.h"

Q_LOGGING_CATEGORY(lcLogin, "profilon.login")
