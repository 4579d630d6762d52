// The cameras' check at switch-on, as the window shows it: the status a controlling host reads,
// and in local control mode one box per failed camera.

#include "ui/workflow/MeasurementWorkflow.h"

#include "ui/workflow/WorkflowTexts.h"

#include <QPointer>

namespace ui::workflow {

void MeasurementWorkflow::checkCameras() {
    if (!hooks_.checkCameras)
        return;
    // The answers come after the time-out at most, while the window goes on.
    QPointer<MeasurementWorkflow> self(this);
    hooks_.checkCameras([self](const std::vector<station::CameraFault>& faults) {
        if (self)
            self->showCameraFaults(faults);
    });
}

void MeasurementWorkflow::showCameraFaults(const std::vector<station::CameraFault>& faults) {
    for (const station::CameraFault& fault : faults) {
        statusCode_ = fault.statusCode;
        message(text::kHintTitle, fault.text);
    }
}

} // namespace ui::workflow
