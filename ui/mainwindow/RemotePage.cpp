/*
 * Connects remote commands to the measuring page, so a remote host works the same workflow, record
 * and input objects as the window does. remoteActions fills a table of callbacks. Most forward
 * straight to the workflow or the records controller, while the vehicle choice and the value
 * snapshot go through the two page helpers defined before it.
 */
#include "ui/mainwindow/RemotePage.h"

#include "ui/mainwindow/MeasuringControls.h"
#include "ui/records/RecordsController.h"
#include "ui/workflow/MeasurementWorkflow.h"
#include "ui/workflow/MeasuringPage.h"

#include <QComboBox>
#include <QLineEdit>

namespace ui::mainwindow {

namespace {

// Rejects -1, Qt's "no selection", and every index while the box is empty.
bool inBox(const QComboBox* box, int index) {
    return index >= 0 && index < box->count();
}

} // namespace

bool chooseVehicle(ui::workflow::MeasuringPage& page, const QString& vehicleCode, int checkTypeIndex,
                   int startAxleIndex) {
    // Both indexes are checked before anything is written, so a refused choice leaves the page
    // unchanged.
    if (!inBox(page.cb_CheckType, checkTypeIndex) || !inBox(page.cb_StartAxis, startAxleIndex))
        return false;
    page.cb_VehicleType->setEditText(vehicleCode);
    page.cb_CheckType->setCurrentIndex(checkTypeIndex);
    page.cb_StartAxis->setCurrentIndex(startAxleIndex);
    return true;
}

station::remote::StationSnapshot shownValues(const ui::workflow::MeasuringPage& page) {
    station::remote::StationSnapshot s;
    s.serialNumber = page.le_Serialnumber->text();
    // Position here is the index in the snapshot: entry 8 is the total weight, 9 to 12 the axle
    // distances. A shorter list would leave null pointers for the loop to dereference.
    const QLineEdit* fields[station::remote::kMeasuredFieldCount] = {
        page.le_length_m,         page.le_width_m,          page.le_height_m,
        page.le_LeftFender_m,     page.le_RightFender_m,    page.le_CargoboxWidth_m,
        page.le_CargoboxHeight_m, page.le_CargoboxLength_m, page.le_TotalWeight_m,
        page.le_AxisDis_m[0],     page.le_AxisDis_m[1],     page.le_AxisDis_m[2],
        page.le_AxisDis_m[3]};
    for (int i = 0; i < station::remote::kMeasuredFieldCount; ++i)
        s.measured[static_cast<std::size_t>(i)] = fields[i]->text();
    return s;
}

// The callbacks keep pointers and references to the workflow, page and records, which must outlive
// the returned actions.
ui::remote::RemoteCommands::Actions remoteActions(MeasuringControls& measuring, ui::records::RecordsController& records,
                                                  std::function<void()> closeWindow) {
    ui::remote::RemoteCommands::Actions a;
    ui::workflow::MeasurementWorkflow* w = &measuring.workflow();
    a.systemToggle = [w] { w->VSSystemInit(); };
    a.systemShutdown = [w] { w->VSSystemSystemShutdown(); };
    a.buildBackground = [w] { w->VSSystemBuildBackground(); };
    a.nextMeasurement = [w] { w->NewMeasurement(); };
    a.startMeasure = [w] { w->StartMeasure(); };
    a.save = [&records] { records.savedata(); };
    a.previousRecord = [&records] { records.goback(); };
    a.nextRecord = [&records] { records.gonext(); };
    a.closeWindow = std::move(closeWindow);
    a.setStatusCode = [w](int code) { w->setStatusCode(code); };
    ui::workflow::MeasuringPage* page = &measuring.page();
    a.chooseVehicle = [page](const QString& code, int checkType, int startAxle) {
        return chooseVehicle(*page, code, checkType, startAxle);
    };
    a.shownValues = [page] { return shownValues(*page); };
    return a;
}

} // namespace ui::mainwindow
