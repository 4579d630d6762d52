/*
 * Carries setting values over to the page's widgets, the vehicle type selector and the engine.
 * applyAtStart reads the stored network mode once, while apply works from the value it is handed
 * and does not look into the store. Both act on objects held by reference, which must outlive this
 * one.
 */
#include "ui/mainwindow/SettingsEffects.h"

#include "engine/Profilon.h"
#include "ui/settings/SettingsStore.h"
#include "ui/workflow/MeasuringPage.h"
#include "ui/workflow/VehicleTypeSelector.h"

#include <QLineEdit>
#include <QWidget>

namespace ui::mainwindow {

using ui::settings::SettingId;

SettingsEffects::SettingsEffects(ui::workflow::MeasuringPage& page, engine::Profilon& engine,
                                 ui::workflow::VehicleTypeSelector& vehicleTypes,
                                 QWidget* weightAuto, const ui::settings::SettingsStore& settings)
    : page_(page), engine_(engine), vehicleTypes_(vehicleTypes), weightAuto_(weightAuto),
      settings_(settings) {}

void SettingsEffects::applyAtStart() {
    // In inspection-network mode the owner and the registered values come from the network's
    // vehicle query, not from the operator.
    if (settings_.flag(SettingId::ConnectNetmode)) {
        page_.le_VehicleOwner->setEnabled(false);
        // The fields are only ever disabled here. A later change of ConnectNetmode lands in
        // apply's default branch, so this class does not enable them again.
        for (QLineEdit* f : page_.standardFields())
            f->setEnabled(false);
    }
}

void SettingsEffects::apply(SettingId id, const QVariant& value) {
    switch (id) {
    case SettingId::MeasureFender:
        vehicleTypes_.sideGuardMeasurementChanged(value.toBool());
        break;
    case SettingId::MeasureCargobox:
        vehicleTypes_.cargoBoxMeasurementChanged(value.toBool());
        break;
    case SettingId::MeasureWeight:
        vehicleTypes_.weighingChanged(value.toBool());
        // The check box is optional: with a null weightAuto the selector still learns of the
        // change.
        if (weightAuto_ != nullptr)
            weightAuto_->setEnabled(value.toBool());
        break;
    case SettingId::CheckAxisDistance:
        vehicleTypes_.axleDistanceChanged(value.toBool());
        break;
    case SettingId::LimitVelocity:
        // QVariant::toFloat gives 0 for a value it cannot convert, and that 0 would reach the
        // engine as the limit.
        engine_.setSpeedLimit(value.toFloat());
        break;
    default:
        // The others are read where they are used (control mode, measure method, ...).
        break;
    }
}

} // namespace ui::mainwindow
