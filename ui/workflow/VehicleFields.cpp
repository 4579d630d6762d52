/*
 * Moves values one way, from the session and the verdicts to the page's line edits, and resets
 * those edits between vehicles. Numbers and verdicts travel separately: the text is written first
 * hand, while the colour hangs on a "verdict" property that the style reads. Nothing is kept here
 * between calls, so the widgets hold the whole state. A free function also deletes the picture
 * files of an unsaved passage.
 */
#include "ui/workflow/VehicleFields.h"

#include "engine/MeasureType.h"
#include "station/InspectionSession.h"
#include "station/MeasuredValues.h"
#include "ui/workflow/MeasuringPage.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStyle>

namespace ui::workflow {

namespace {

// The cast drops the fraction instead of rounding: 2549.9 is shown as 2549.
void show(QLineEdit* field, double value) {
    field->setText(QString::number(static_cast<int>(value)));
}

void setVerdict(QLineEdit* field, const QString& verdict) {
    // Qt does not re-evaluate style sheet rules when a dynamic property changes, so the unpolish
    // and polish below are needed for the new colour to appear. An empty verdict matches neither
    // "pass" nor "fail".
    field->setProperty("verdict", verdict);
    field->style()->unpolish(field);
    field->style()->polish(field);
}

} // namespace

void VehicleFields::showMeasured(const station::InspectionSession& session) {
    const station::VehicleValues m = session.measured; // the fields write back into the session
    show(page_.le_length_m, m.length);
    show(page_.le_width_m, m.width);
    show(page_.le_height_m, m.height);
    // With no measure type chosen yet, the vehicle is treated as a Truck.
    if (engine::measure::hasOpenCargoBox(session.measureType.value_or(engine::measure::Truck))) {
        show(page_.le_LeftFender_m, m.leftGuard);
        show(page_.le_RightFender_m, m.rightGuard);
        show(page_.le_CargoboxWidth_m, m.cargoWidth);
        show(page_.le_CargoboxLength_m, m.cargoLength);
    } else {
        page_.le_LeftFender->clear();
        page_.le_RightFender->clear();
    }
}

void VehicleFields::showVerdicts(const station::JudgementResult& verdicts, bool judged) {
    const struct {
        QLineEdit* field;
        bool ok;
    } dimensions[] = {{page_.le_length_m, verdicts.lengthOk},
                      {page_.le_width_m, verdicts.widthOk},
                      {page_.le_height_m, verdicts.heightOk}};
    // Without a judgement the ok flags are ignored and all three colours are removed.
    for (const auto& d : dimensions)
        setVerdict(d.field, !judged ? QString() : d.ok ? QStringLiteral("pass") : QStringLiteral("fail"));
}

void VehicleFields::clearForNextVehicle(bool inspectionNetworkMode) {
    for (QLineEdit* f : page_.standardFields() + page_.measuredFields()) {
        f->clear();
        setVerdict(f, QString());
    }
    for (QWidget* w : {static_cast<QWidget*>(page_.le_plateNo), static_cast<QWidget*>(page_.cb_PlateNoType),
                       static_cast<QWidget*>(page_.le_VIN), static_cast<QWidget*>(page_.cb_VehicleType),
                       static_cast<QWidget*>(page_.cb_CheckType), static_cast<QWidget*>(page_.le_CheckNo),
                       static_cast<QWidget*>(page_.le_VehicleOwner)})
        w->setEnabled(true);
    for (QLineEdit* f : page_.standardFields()) {
        f->setEnabled(true);
        // Read-only blocks typing but not setText, so program code can still fill these fields.
        f->setReadOnly(inspectionNetworkMode);
    }
}

void VehicleFields::clearServiceFields() {
    for (QLineEdit* f : {page_.le_Serialnumber, page_.le_plateNo, page_.le_VIN, page_.le_VehicleOwner, page_.le_CheckNo})
        f->clear();
}

void deleteUnsavedPictures(const QString& imageDir, const QString& modelPictureBase) {
    const QDir dir(imageDir);
    QStringList names{QStringLiteral("1.jpg"), QStringLiteral("2.jpg")};
    // An empty base means no model pictures; "A7" would add A7_1.jpg and A7_2.jpg.
    if (!modelPictureBase.isEmpty())
        names << modelPictureBase + QStringLiteral("_1.jpg") << modelPictureBase + QStringLiteral("_2.jpg");
    for (const QString& name : names)
        QFile::remove(dir.filePath(name));
}

} // namespace ui::workflow
