/*
 * Turns the text of the type box into page state and session state. One routine runs for each
 * change of the text: it derives the type code, works out which cargo-box and side-guard fields
 * apply, sets their enabled state and visibility, and writes the type into the session. The
 * settings toggles reuse the code kept from its last run where the type matters, and change only
 * visibility. The constructor fills the box, connects it and then runs the routine once by hand,
 * so that page, settings and session agree before the first input.
 */
#include "ui/workflow/VehicleTypeSelector.h"

#include "station/InspectionSession.h"
#include "ui/settings/SettingsStore.h"
#include "ui/workflow/MeasuringPage.h"
#include "station/VehicleTypes.h"

#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStringListModel>

namespace ui::workflow {

using ui::settings::SettingId;

namespace {
// The box shows at most this many completions.
constexpr int kCompleterRows = 80;
} // namespace

VehicleTypeSelector::VehicleTypeSelector(MeasuringPage& page, station::InspectionSession& session,
                                         const ui::settings::SettingsStore& settings, Hooks hooks,
                                         QObject* parent)
    : QObject(parent), page_(page), session_(session), settings_(settings),
      hooks_(std::move(hooks)) {
    auto* model = new QStringListModel(station::vehicleTypeEntries(), this);
    // The box must be editable first: a completer attaches to the box's line edit, which exists
    // only then.
    page_.cb_VehicleType->setEditable(true);
    page_.cb_VehicleType->setModel(model);
    auto* completer = new QCompleter(model, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setMaxVisibleItems(kCompleterRows);
    page_.cb_VehicleType->setCompleter(completer);
    page_.cb_VehicleType->setCurrentIndex(0);

    // Dimension, weight and axle-distance fields take whole numbers of up to six digits.
    const QRegularExpression digits(QStringLiteral("[0-9]{1,6}"));
    for (QLineEdit* f : page_.standardFields() + page_.measuredFields())
        f->setValidator(new QRegularExpressionValidator(digits, f));

    // Connected after the box is filled, so the set-up above does not run the slot.
    connect(page_.cb_VehicleType, &QComboBox::editTextChanged, this,
            &VehicleTypeSelector::VehicleTypeChange);

    // The groups follow the settings from the start; the type box is still empty.
    setGroup(page_.guardGroup, false);
    setGroup(page_.cargoGroup, false);
    weighingChanged(settings_.flag(SettingId::MeasureWeight));
    axleDistanceChanged(settings_.flag(SettingId::CheckAxisDistance));
    // The direct call stands in for the signal missed during set-up and gives code, category and
    // session their first values.
    VehicleTypeChange(page_.cb_VehicleType->currentText());
}

void VehicleTypeSelector::setGroup(const QList<QWidget*>& group, bool visible) {
    for (QWidget* w : group)
        w->setVisible(visible);
}

void VehicleTypeSelector::setStartAxleVisible(bool visible) {
    page_.cb_StartAxis->setVisible(visible);
    page_.label_StartEndAxis->setVisible(visible);
}

void VehicleTypeSelector::putIntoSession() {
    session_.vehicleType = chosen_;
    // Without a chosen type the measure type is unset, not 0, so the session can tell "none" from
    // a real category.
    session_.measureType = chosen_.isEmpty() ? std::nullopt : std::optional<int>(category_);
}

void VehicleTypeSelector::VehicleTypeChange(const QString& select) {
    code_ = station::typeCode(select);
    chosen_ = select.trimmed();
    // An unset hook counts as "no"; calling an empty std::function would throw.
    const bool network = hooks_.inspectionNetworkMode && hooks_.inspectionNetworkMode();
    const bool axles = settings_.flag(SettingId::CheckAxisDistance);

    const bool cargo = settings_.flag(SettingId::MeasureCargobox) && station::measuresCargoBox(code_);
    for (QLineEdit* f : {page_.le_CargoboxLength, page_.le_CargoboxWidth, page_.le_CargoboxHeight,
                         page_.le_CargoboxLength_m, page_.le_CargoboxWidth_m,
                         page_.le_CargoboxHeight_m}) {
        // Three cases: a type without a cargo box locks the fields, one with it unlocks them, and
        // in network mode an applicable field keeps the state it had.
        if (!cargo)
            f->setEnabled(false);
        else if (!network)
            f->setEnabled(true);
    }
    setGroup(page_.cargoGroup, cargo);

    const bool guard = settings_.flag(SettingId::MeasureFender) && station::measuresSideGuard(code_);
    for (QLineEdit* f : {page_.le_LeftFender, page_.le_RightFender}) {
        if (!guard)
            f->setEnabled(false);
        else if (!network)
            f->setEnabled(true);
    }
    setGroup(page_.guardGroup, guard);

    // The category must be renewed before the session is written, or the new name would go out
    // with the previous type's measure type.
    category_ = station::vehicleCategory(code_);
    putIntoSession();

    // A shown record's standard values are what the database holds; the report printed from
    // them must not differ. The cargo-box height is locked too: it was enabled above.
    if (hooks_.recordShown && hooks_.recordShown()) {
        for (QLineEdit* f : {page_.le_LeftFender, page_.le_RightFender, page_.le_CargoboxLength,
                             page_.le_CargoboxWidth, page_.le_CargoboxHeight})
            f->setEnabled(false);
    }
    setStartAxleVisible(axles && station::isTrailer(code_));

    // This happens on every run, keystrokes included, so fill these four fields only after the
    // type has been set.
    for (QLineEdit* f : {page_.le_LeftFender, page_.le_RightFender, page_.le_CargoboxLength,
                         page_.le_CargoboxWidth})
        f->clear();
}

void VehicleTypeSelector::sideGuardMeasurementChanged(bool on) {
    // The toggle asks a different rule from the one VehicleTypeChange uses, so a change to the
    // types must consider both.
    setGroup(page_.guardGroup, on && station::showsSideGuardOnToggle(code_));
}

void VehicleTypeSelector::cargoBoxMeasurementChanged(bool on) {
    setGroup(page_.cargoGroup, on && station::showsCargoBoxOnToggle(code_));
}

void VehicleTypeSelector::weighingChanged(bool on) {
    setGroup(page_.weightGroup, on);
}

void VehicleTypeSelector::axleDistanceChanged(bool on) {
    setGroup(page_.axleGroup, on);
    // The start-axle selector needs both conditions: the setting on and a trailer chosen.
    setStartAxleVisible(on && station::isTrailer(code_));
}

} // namespace ui::workflow
