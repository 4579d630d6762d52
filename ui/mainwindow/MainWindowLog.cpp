/*
 * Defines the log category that filter rules address as "profilon.mainwindow".
 */
#include "ui/mainwindow/MainWindowLog.h"

namespace ui::mainwindow {
Q_LOGGING_CATEGORY(lcMainWindow, "profilon.mainwindow")
}
