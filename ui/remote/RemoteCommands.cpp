/*
 * Maps each decoded command to an action handed in by the owner, and builds the station snapshot
 * from the same set of actions. A start command is the exception: start() has to accept the
 * vehicle before the measurement action runs. An action left empty is skipped rather than called.
 */
#include "ui/remote/RemoteCommands.h"

#include "station/StatusCodes.h"
#include "ui/remote/RemoteLog.h"
#include "station/VehicleTypes.h"

namespace ui::remote {

using namespace station::remote;

namespace {

void call(const std::function<void()>& action) {
    if (action)
        action();
}

// Compares the code with the type code of each list entry. Blank entries are passed over, so they
// can never make a code count as known.
bool knownVehicleCode(const QString& code) {
    for (const QString& entry : station::vehicleTypeEntries())
        if (!entry.trimmed().isEmpty() && station::typeCode(entry) == code)
            return true;
    return false;
}

} // namespace

RemoteCommands::RemoteCommands(Actions actions) : actions_(std::move(actions)) {}

void RemoteCommands::run(const RemoteCommand& command) {
    // There is no default branch: a code without a case here runs nothing.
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

// The tests stop at the first failure, so chooseVehicle is not called for an unknown code.
void RemoteCommands::start(const RemoteCommand& command) {
    // A code that names no vehicle type, or an index past a box, would start a measurement
    // that is judged and saved as nothing: refused as a start without a type.
    if (!knownVehicleCode(command.vehicleCode) || !actions_.chooseVehicle ||
        !actions_.chooseVehicle(command.vehicleCode, command.checkTypeIndex, command.startAxleIndex)) {
        qCInfo(lcRemote).noquote() << "start refused: vehicle" << hexBytes(command.vehicleCode.toLatin1())
                                   << "check type" << command.checkTypeIndex << "start axle"
                                   << command.startAxleIndex;
        if (actions_.setStatusCode)
            actions_.setStatusCode(station::status::kNoVehicleType);
        return;
    }
    call(actions_.startMeasure);
}

StationSnapshot RemoteCommands::snapshot(int engineState, int statusCode) const {
    StationSnapshot s = actions_.shownValues ? actions_.shownValues() : StationSnapshot{};
    // These two overwrite whatever shownValues put there; without that action the other values
    // stay at their defaults.
    s.engineState = engineState;
    s.statusCode = statusCode;
    return s;
}

} // namespace ui::remote
