/*
 * Declares the logging category that the remote link's messages share.
 */
#pragma once

#include <QLoggingCategory>

namespace ui::remote {
Q_DECLARE_LOGGING_CATEGORY(lcRemote)
}
