/*
 * Defines the category under which the workflow's log messages are filtered.
 */
#include "ui/workflow/WorkflowLog.h"

namespace ui::workflow {
Q_LOGGING_CATEGORY(lcWorkflow, "profilon.workflow")
}
