/*
 * Supplies the measured weight from one of two sources. Live weights are remembered and displayed
 * as they arrive; a read request takes the remembered one if the indicator is open and automatic
 * weighing is on, and otherwise reads the weight file.
 */
#include "ui/workflow/WeighingStep.h"

#include "devices/instruments/WeightFile.h"
#include "devices/instruments/WeightPoll.h"
#include "ui/settings/SettingsStore.h"
#include "ui/workflow/MeasuringPage.h"

#include <QLineEdit>

namespace ui::workflow {

using ui::settings::SettingId;

WeighingStep::WeighingStep(MeasuringPage& page, ui::settings::SettingsStore& settings,
                           devices::instruments::WeightPoll* poll)
    : page_(page), settings_(settings), poll_(poll) {}

void WeighingStep::showLiveWeight(int weight) {
    liveWeight_ = weight;
    page_.edit_Weight->setText(QString::number(weight));
}

void WeighingStep::clearLiveWeight() {
    liveWeight_.reset();
    page_.edit_Weight->clear();
}

bool WeighingStep::GetWeight() {
    // Cleared first, so that a success does not leave the previous failure's reason behind.
    statusText_.clear();
    if (poll_ && poll_->isOpen() && settings_.flag(SettingId::CheckWeight)) {
        page_.le_TotalWeight_m->setText(liveWeight_ ? QString::number(*liveWeight_) : QString());
        return true;
    }
    const auto file = devices::instruments::readWeightFile(settings_.text(SettingId::MeasureWeightFile));
    // On failure the measured field keeps its old text; only the status text changes.
    if (file.status != devices::instruments::WeightFileStatus::Read) {
        statusText_ = devices::instruments::weightFileStatusText(file.status);
        return false;
    }
    page_.le_TotalWeight_m->setText(file.firstLine);
    return true;
}

} // namespace ui::workflow
