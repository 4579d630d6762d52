// The devices beside the lane checked at switch-on, as the window shows them: the cameras' check
// (the status a controlling host reads, and in local control mode one box per failed camera),
// and an LED board the station cannot drive, told once on the status line.

#include "ui/workflow/MeasurementWorkflow.h"

#include "ui/workflow/MeasuringPage.h"
#include "ui/workflow/WorkflowTexts.h"

#include <QLabel>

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

void MeasurementWorkflow::tellLedProblem() {
    if (ledProblemTold_ || !hooks_.ledProblem)
        return;
    const QString problem = hooks_.ledProblem();
    if (problem.isEmpty())
        return;
    ledProblemTold_ = true;
    // After the switch-on's own text, which stays readable before it.
    const QString shown = page_.lb_InfoLabel->text();
    page_.lb_InfoLabel->setText(shown.isEmpty() ? problem : shown + QLatin1Char(' ') + problem);
}

} // namespace ui::workflow
