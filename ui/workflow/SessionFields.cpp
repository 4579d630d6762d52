/*
 * Binds the page's input fields to the session by pairing each widget with a pointer to the value
 * it fills. The constructor connects the change signals and then reads all bound fields once;
 * later edits arrive one by one through the signals. The page and the session must outlive this
 * object, and a new session has to be assigned into the same object, because the connections keep
 * pointers into it.
 */
#include "ui/workflow/SessionFields.h"

#include "station/InspectionSession.h"
#include "ui/workflow/MeasuringPage.h"

#include <QComboBox>
#include <QLineEdit>

#include <vector>

namespace ui::workflow {

namespace {

// Each bound field with the value it fills.
std::vector<std::pair<QLineEdit*, double*>> fields(MeasuringPage& page, station::InspectionSession& s) {
    station::VehicleValues& r = s.registered;
    return {{page.le_length, &r.length},
            {page.le_width, &r.width},
            {page.le_height, &r.height},
            {page.le_LeftFender, &r.leftGuard},
            {page.le_RightFender, &r.rightGuard},
            {page.le_CargoboxLength, &r.cargoLength},
            {page.le_CargoboxWidth, &r.cargoWidth},
            {page.le_CargoboxHeight, &r.cargoHeight},
            {page.le_TotalWeight, &r.weight},
            // The weighing indicator's result is written into its field by the weighing step.
            {page.le_TotalWeight_m, &s.measured.weight}};
}

// The vehicle's identity as typed or fetched from the service.
std::vector<std::pair<QLineEdit*, QString*>> texts(MeasuringPage& page, station::InspectionSession& s) {
    return {{page.le_plateNo, &s.plate},
            {page.le_VIN, &s.vin},
            {page.le_VehicleOwner, &s.owner},
            {page.le_Serialnumber, &s.serialNumber}};
}

} // namespace

SessionFields::SessionFields(MeasuringPage& page, station::InspectionSession& session, QObject* parent)
    : QObject(parent), page_(page), session_(session) {
    for (const auto& [field, value] : fields(page_, session_)) {
        // The pointer is copied into the lambda because the list of pairs is a temporary that is
        // gone when the signal fires.
        double* target = value;
        connect(field, &QLineEdit::textChanged, this, [target](const QString& text) { *target = text.toDouble(); });
    }
    for (const auto& [field, text] : texts(page_, session_)) {
        QString* target = text;
        connect(field, &QLineEdit::textChanged, this, [target](const QString& value) { *target = value; });
    }
    connect(page_.cb_PlateNoType, &QComboBox::currentTextChanged, this,
            [this](const QString& type) { session_.plateType = type; });
    // Entry 1 means a new vehicle; other entries, and no selection (-1), do not.
    connect(page_.cb_CheckType, &QComboBox::currentIndexChanged, this,
            [this](int index) { session_.newVehicle = index == 1; });
    // Signals report only changes, so what the widgets already hold must be read once here.
    putIntoSession();
}

// Needed after the session was emptied: a field whose text did not change sends no signal, and its
// value would stay empty in the session.
void SessionFields::putIntoSession() {
    for (const auto& [field, value] : fields(page_, session_))
        *value = field->text().toDouble();
    for (const auto& [field, text] : texts(page_, session_))
        *text = field->text();
    session_.plateType = page_.cb_PlateNoType->currentText();
    session_.newVehicle = page_.cb_CheckType->currentIndex() == 1;
}

} // namespace ui::workflow
