/*
 * Ties the form's named widgets to the plain texts the records code works with. find() looks the
 * widgets up once and leaves a null pointer for each one it cannot get; the helpers accept null,
 * so a form that lacks a field still works with the rest. texts() then reads the screen into a
 * FieldTexts, show() writes one back, and lockVehicleData() disables the inputs. The widgets stay
 * owned by the window, so a copy of the struct must not be used once the window is gone.
 */
#include "ui/records/MeasurementFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTextBrowser>

namespace ui::records {
namespace {

// T comes from the member's type, so name and class must both match: a label named le_VIN would
// count as missing for a QLineEdit member. findChild searches all descendants, and a null window
// puts every name on the list.
template <typename T>
void bind(QWidget* window, T*& widget, const char* name, QStringList& missing) {
    widget = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!widget)
        missing.append(QString::fromLatin1(name));
}

// An absent widget reads as an empty text, the same as a field left blank.
QString text(const QLineEdit* e) {
    return e ? e->text() : QString();
}

// currentText() is the typed text of an editable box and the chosen entry of a fixed one.
QString text(const QComboBox* c) {
    return c ? c->currentText() : QString();
}

void setText(QLineEdit* e, const QString& t) {
    if (e)
        e->setText(t);
}

// A shown record writes the combo box's edit text; a list that cannot be edited selects the
// entry with that text instead.
void setComboText(QComboBox* c, const QString& t) {
    if (!c)
        return;
    // findText() gives -1 for a text that is not in the list, and setCurrentIndex(-1) then leaves
    // the box with nothing selected.
    if (c->isEditable())
        c->setEditText(t);
    else
        c->setCurrentIndex(c->findText(t));
}

} // namespace

MeasurementFields MeasurementFields::find(QWidget* w) {
    MeasurementFields f;
    // Refers to the list inside f, so the names that bind() appends travel with the returned
    // struct.
    QStringList& m = f.missing_;
    bind(w, f.serialNumber, "le_Serialnumber", m);
    bind(w, f.plateNo, "le_plateNo", m);
    bind(w, f.plateType, "cb_PlateNoType", m);
    bind(w, f.vin, "le_VIN", m);
    bind(w, f.vehicleType, "cb_VehicleType", m);
    bind(w, f.checkType, "cb_CheckType", m);
    bind(w, f.owner, "le_VehicleOwner", m);
    bind(w, f.checkNo, "le_CheckNo", m);
    bind(w, f.length, "le_length", m);
    bind(w, f.width, "le_width", m);
    bind(w, f.height, "le_height", m);
    bind(w, f.lengthM, "le_length_m", m);
    bind(w, f.widthM, "le_width_m", m);
    bind(w, f.heightM, "le_height_m", m);
    bind(w, f.leftFender, "le_LeftFender", m);
    bind(w, f.rightFender, "le_RightFender", m);
    bind(w, f.leftFenderM, "le_LeftFender_m", m);
    bind(w, f.rightFenderM, "le_RightFender_m", m);
    bind(w, f.cargoLength, "le_CargoboxLength", m);
    bind(w, f.cargoWidth, "le_CargoboxWidth", m);
    bind(w, f.cargoHeight, "le_CargoboxHeight", m);
    bind(w, f.cargoLengthM, "le_CargoboxLength_m", m);
    bind(w, f.cargoWidthM, "le_CargoboxWidth_m", m);
    bind(w, f.cargoHeightM, "le_CargoboxHeight_m", m);
    bind(w, f.totalWeight, "le_TotalWeight", m);
    bind(w, f.totalWeightM, "le_TotalWeight_m", m);
    const char* const axles[] = {"le_AxisDis1", "le_AxisDis2", "le_AxisDis3", "le_AxisDis4"};
    const char* const axlesM[] = {"le_AxisDis1_m", "le_AxisDis2_m", "le_AxisDis3_m",
                                  "le_AxisDis4_m"};
    // Slot 0 holds distance 1: i = 2 binds le_AxisDis3 and le_AxisDis3_m. Both name arrays must
    // stay in step with the four-slot member arrays.
    for (int i = 0; i < 4; ++i) {
        bind(w, f.axleDistances[i], axles[i], m);
        bind(w, f.axleDistancesM[i], axlesM[i], m);
    }
    bind(w, f.frontImage, "widget_FrontImage", m);
    bind(w, f.rearImage, "widget_RearImage", m);
    bind(w, f.show3d, "cb_3d2d", m);
    bind(w, f.table, "tableView", m);
    bind(w, f.plateQuery, "platenumberquery", m);
    bind(w, f.vinQuery, "vinquery", m);
    bind(w, f.laneQuery, "lanequery", m);
    bind(w, f.dateStart, "datestart", m);
    bind(w, f.dateEnd, "dateend", m);
    bind(w, f.report, "webView4Print", m);
    return f;
}

QStringList MeasurementFields::missing() const {
    return missing_;
}

::records::FieldTexts MeasurementFields::texts() const {
    ::records::FieldTexts t;
    t.serialNumber = text(serialNumber);
    t.plateNo = text(plateNo);
    t.plateType = text(plateType);
    t.vin = text(vin);
    t.vehicleType = text(vehicleType);
    t.owner = text(owner);
    t.checkNo = text(checkNo);
    // Only index 1 counts as a new vehicle; index 0, a box with no selection (-1) and an absent
    // box all give false.
    t.newVehicle = checkType && checkType->currentIndex() == 1;
    t.length = text(length);
    t.width = text(width);
    t.height = text(height);
    t.lengthM = text(lengthM);
    t.widthM = text(widthM);
    t.heightM = text(heightM);
    t.leftFender = text(leftFender);
    t.rightFender = text(rightFender);
    t.leftFenderM = text(leftFenderM);
    t.rightFenderM = text(rightFenderM);
    t.cargoLength = text(cargoLength);
    t.cargoWidth = text(cargoWidth);
    t.cargoHeight = text(cargoHeight);
    t.cargoLengthM = text(cargoLengthM);
    t.cargoWidthM = text(cargoWidthM);
    t.cargoHeightM = text(cargoHeightM);
    t.totalWeight = text(totalWeight);
    t.totalWeightM = text(totalWeightM);
    for (int i = 0; i < 4; ++i) {
        t.axleDistances[i] = text(axleDistances[i]);
        t.axleDistancesM[i] = text(axleDistancesM[i]);
    }
    return t;
}

// Const because only the widgets change, not the pointers to them.
void MeasurementFields::show(const ::records::FieldTexts& t) const {
    setText(serialNumber, t.serialNumber);
    setText(plateNo, t.plateNo);
    setComboText(vehicleType, t.vehicleType);
    setText(lengthM, t.lengthM);
    setText(widthM, t.widthM);
    setText(heightM, t.heightM);
    setText(vin, t.vin);
    setText(owner, t.owner);
    setText(length, t.length);
    setText(width, t.width);
    setText(height, t.height);
    setText(leftFender, t.leftFender);
    setText(rightFender, t.rightFender);
    setText(leftFenderM, t.leftFenderM);
    setText(rightFenderM, t.rightFenderM);
    setText(cargoLength, t.cargoLength);
    setText(cargoWidth, t.cargoWidth);
    setText(cargoLengthM, t.cargoLengthM);
    setText(cargoWidthM, t.cargoWidthM);
    // The reverse of texts(): true selects entry 1 and false entry 0, so the flag survives a round
    // trip.
    if (checkType)
        checkType->setCurrentIndex(t.newVehicle ? 1 : 0);
    // Spaces around the stored text would keep findText() from matching an entry exactly.
    setComboText(plateType, t.plateType.trimmed());
    setText(totalWeight, t.totalWeight);
    setText(totalWeightM, t.totalWeightM);
    for (int i = 0; i < 4; ++i) {
        setText(axleDistances[i], t.axleDistances[i]);
        setText(axleDistancesM[i], t.axleDistancesM[i]);
    }
    setText(checkNo, t.checkNo);
}

// The serial number and the measured values are not in the list and keep their enabled state.
void MeasurementFields::lockVehicleData() const {
    // Every standard value, the cargo-box height included: a shown record prints as stored.
    QWidget* const locked[] = {plateNo,          plateType,        vin,
                               vehicleType,      checkType,        owner,
                               checkNo,          length,           width,
                               height,           cargoLength,      cargoWidth,
                               cargoHeight,      leftFender,       rightFender,
                               totalWeight,      axleDistances[0], axleDistances[1],
                               axleDistances[2], axleDistances[3]};
    // Absent widgets are null entries here. The struct has no method that enables the fields
    // again.
    for (QWidget* w : locked) {
        if (w)
            w->setEnabled(false);
    }
}

} // namespace ui::records
