/*
 * Declares the view3d logging category, so several sources can log to it.
 */
#pragma once

#include <QLoggingCategory>

namespace view3d {
Q_DECLARE_LOGGING_CATEGORY(lcView3d)
}
