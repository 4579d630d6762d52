/*
 * Declares the log category for sources that share its single definition.
 */
#pragma once

#include <QLoggingCategory>

namespace ui::mainwindow {
Q_DECLARE_LOGGING_CATEGORY(lcMainWindow)
}
