/*
 * Declares the workflow's logging category for the sources that log.
 */
#pragma once

#include <QLoggingCategory>

namespace ui::workflow {
Q_DECLARE_LOGGING_CATEGORY(lcWorkflow)
}
