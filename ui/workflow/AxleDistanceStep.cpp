/*
 * Carries axle events from the instrument's poll through to the distance fields of the measuring
 * page. A start of measurement starts the poll, the result stops it and evaluates its events, and
 * the next vehicle clears them. A live passage appends its events to the front record, which is
 * where the evaluation of a recorded passage finds them again. Both kinds then go through the same
 * evaluation with the settings and page entries of the moment.
 */
#include "ui/workflow/AxleDistanceStep.h"

#include "devices/instruments/AxleDistancePoll.h"
#include "engine/AxleDistances.h"
#include "engine/MeasurementResult.h"
#include "engine/RecordFiles.h"
#include "ui/settings/SettingsStore.h"
#include "ui/workflow/MeasuringPage.h"
#include "station/VehicleTypes.h"
#include "ui/workflow/WorkflowLog.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

namespace ui::workflow {

using ui::settings::SettingId;

namespace {

// Appended directly to the passage's base path: a base ending in "12" gives a front record ending
// in "12F.rec".
constexpr char kFrontSuffix[] = "F.rec";

QString u(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

AxleDistanceStep::AxleDistanceStep(MeasuringPage& page, ui::settings::SettingsStore& settings,
                                   devices::instruments::AxleDistancePoll* poll,
                                   std::function<void()> checkCurtain)
    : page_(page), settings_(settings), poll_(poll), checkCurtain_(std::move(checkCurtain)) {}

bool AxleDistanceStep::enabled() const {
    return settings_.flag(SettingId::CheckAxisDistance);
}

void AxleDistanceStep::measurementStarted() {
    if (!enabled())
        return;
    if (!poll_ || !poll_->isOpen()) {
        qCInfo(lcWorkflow) << "axle-distance instrument not open; no axle events are read";
        return;
    }
    poll_->start();
}

void AxleDistanceStep::nextVehicle() {
    // Cleared even when the step is switched off, so events gathered before the setting changed
    // cannot reach a later vehicle.
    if (poll_)
        poll_->clearEvents();
    if (enabled() && settings_.flag(SettingId::AxisMeasurePinPos) && checkCurtain_)
        checkCurtain_();
}

QString AxleDistanceStep::evaluate(const engine::MeasurementResult& result) {
    if (!enabled())
        return {};
    // Stopped before the events are copied below, so the list that is written and the list that is
    // evaluated are one and the same.
    if (poll_)
        poll_->stop();
    qCDebug(lcWorkflow).noquote() << u("------轴距数据");

    const QString front = QString::fromStdString(result.passageBase) + QLatin1String(kFrontSuffix);
    std::vector<engine::AxleEvent> events = poll_ ? poll_->events() : std::vector<engine::AxleEvent>{};
    if (result.origin == engine::PassageOrigin::Recording) {
        // The recorded passage keeps its own events; the live ones belong to no passage here.
        for (QLineEdit* f : page_.le_AxisDis_m)
            f->clear();
        QFile file(front);
        events.clear();
        // A file that cannot be opened or exceeds the size limit leaves the list empty; the
        // evaluation still runs, with no events.
        if (file.open(QIODevice::ReadOnly) && file.size() <= static_cast<qint64>(engine::kMaxRecordFileBytes))
            events = engine::parseAxleEventBlock(file.readAll().toStdString());
    } else {
        QFile file(front);
        // Append keeps what the front record already holds. A failure here is only logged: the
        // distances of this passage are still evaluated from the events in memory, but a later
        // replay will not find them.
        if (file.open(QIODevice::Append))
            file.write(QByteArray::fromStdString(engine::formatAxleEventBlock(events)));
        else
            qCWarning(lcWorkflow) << "axle events not kept: cannot append to" << front;
    }

    engine::AxleDistanceRequest request;
    request.vehicleCode = station::typeCode(page_.cb_VehicleType->currentText()).toStdString();
    request.startAxleText = page_.cb_StartAxis->currentText().toStdString();
    request.pinMeasurement = settings_.flag(SettingId::AxisMeasurePinPos);
    request.pinPosition = result.pinPosition;
    request.offsetWheelPin = settings_.number(SettingId::OffsetWheelPin);
    request.correction = settings_.number(SettingId::AxisDistanceCorrection);
    const engine::AxleDistanceResult r = engine::evaluateAxleDistances(events, request);
    // Done before the refusal check, so the poll's events also go when the evaluation asks for it
    // and refuses the start axle at the same time.
    if (r.discardEvents && poll_)
        poll_->clearEvents();
    if (r.startAxleRefused)
        return u("车轮定位参数输入错误，必须大于2");
    // A distance the evaluation did not produce leaves its field as it is: empty after a recorded
    // passage, whose fields were cleared above, otherwise with its former text.
    for (int k = 0; k < 4; ++k)
        if (r.fields[static_cast<std::size_t>(k)])
            page_.le_AxisDis_m[k]->setText(QString::number(*r.fields[static_cast<std::size_t>(k)]));
    return {};
}

} // namespace ui::workflow
