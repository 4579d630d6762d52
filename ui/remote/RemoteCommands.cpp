#include "ui/remote/RemoteCommands.h"

#include "ui/remote/RemoteLog.h"
#include "ui/workflow/MeasuringPage.h"
#include "ui/workflow/StatusCodes.h"
#include "ui/workflow/VehicleTypes.h"

#include <QComboBox>
#include <QLineEdit>

namespace ui::remote {

namespace {

void call(const std::function<void()>& action) {
    if (action)
        action();
}

bool knownVehicleCode(const QString& code) {
    for (const QString& entry : ui::workflow::vehicleTypeEntries())
        if (!entry.trimmed().isEmpty() && ui::workflow::typeCode(entry) == code)
            return true;
    return false;
}

bool inBox(const QComboBox* box, int index) {
    return index >= 0 && index < box->count();
}

} // namespace

RemoteCommands::RemoteCommands(ui::workflow::MeasuringPage& page, Actions actions)
    : page_(page), actions_(std::move(actions)) {}

void RemoteCommands::run(const RemoteCommand& command) {
    switch (command.code) {
    case CommandCode::SystemToggle:
        return call(actions_.systemToggle);
    case CommandCode::SystemShutdown:
        return call(actions_.systemShutdown);
    case CommandCode::BuildBackground:
        return call(actions_.buildBackground);
    case CommandCode::NextMeasurement:
        return call(actions_.nextMeasurement);
    case CommandCode::StartMeasure:
        return start(command);
    case CommandCode::Save:
        return call(actions_.save);
    case CommandCode::PreviousRecord:
        return call(actions_.previousRecord);
    case CommandCode::NextRecord:
        return call(actions_.nextRecord);
    case CommandCode::CloseWindow:
        return call(actions_.closeWindow);
    }
}

void RemoteCommands::start(const RemoteCommand& command) {
    // A code that names no vehicle type, or an index past a box, would start a measurement
    // that is judged and saved as nothing: refused as a start without a type.
    if (!knownVehicleCode(command.vehicleCode) || !inBox(page_.cb_CheckType, command.checkTypeIndex) ||
        !inBox(page_.cb_StartAxis, command.startAxleIndex)) {
        qCInfo(lcRemote).noquote() << "start refused: vehicle" << hexBytes(command.vehicleCode.toLatin1())
                                   << "check type" << command.checkTypeIndex << "start axle"
                                   << command.startAxleIndex;
        if (actions_.setStatusCode)
            actions_.setStatusCode(ui::workflow::status::kNoVehicleType);
        return;
    }
    // As typed: the box's edit runs the type change (groups, measure type, start axle).
    page_.cb_VehicleType->setEditText(command.vehicleCode);
    page_.cb_CheckType->setCurrentIndex(command.checkTypeIndex);
    page_.cb_StartAxis->setCurrentIndex(command.startAxleIndex);
    call(actions_.startMeasure);
}

StationSnapshot RemoteCommands::snapshot(int engineState, int statusCode) const {
    StationSnapshot s;
    s.engineState = engineState;
    s.statusCode = statusCode;
    s.serialNumber = page_.le_Serialnumber->text();
    const QLineEdit* fields[kMeasuredFieldCount] = {
        page_.le_length_m,         page_.le_width_m,          page_.le_height_m,
        page_.le_LeftFender_m,     page_.le_RightFender_m,    page_.le_CargoboxWidth_m,
        page_.le_CargoboxHeight_m, page_.le_CargoboxLength_m, page_.le_TotalWeight_m,
        page_.le_AxisDis_m[0],     page_.le_AxisDis_m[1],     page_.le_AxisDis_m[2],
        page_.le_AxisDis_m[3]};
    for (int i = 0; i < kMeasuredFieldCount; ++i)
        s.measured[static_cast<std::size_t>(i)] = fields[i]->text();
    return s;
}

} // namespace ui::remote
