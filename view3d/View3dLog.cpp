/*
 * Defines the logging category that the view3d code shares, under its filterable name.
 */
#include "view3d/View3dLog.h"

namespace view3d {
Q_LOGGING_CATEGORY(lcView3d, "profilon.view3d")
}
