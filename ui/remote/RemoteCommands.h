#pragma once

#include "station/remote/RemoteDatagrams.h"

#include <functional>

namespace ui::remote {

// The controlling host's datagrams are the station's own protocol (station/remote/).
using station::remote::RemoteCommand;
using station::remote::StationSnapshot;

// What the controlling host's commands run: the same operations the operator's controls run,
// handed in as actions, so the commands touch no widget. Command 7 first chooses the vehicle
// its bytes name.
class RemoteCommands {
public:
    struct Actions {
        std::function<void()> systemToggle;    // 3 VSSystemInit
        std::function<void()> systemShutdown;  // 4 VSSystemSystemShutdown
        std::function<void()> buildBackground; // 5 VSSystemBuildBackground
        std::function<void()> nextMeasurement; // 6 NewMeasurement
        std::function<void()> startMeasure;    // 7 StartMeasure
        std::function<void()> save;            // 8 savedata
        std::function<void()> previousRecord;  // 9 goback
        std::function<void()> nextRecord;      // 10 gonext
        std::function<void()> closeWindow;     // 11
        std::function<void(int)> setStatusCode;
        // Chooses the vehicle type (by its code), the check type and the start axle (indices
        // of their lists) for the next start; false when an index names no entry.
        std::function<bool(const QString& vehicleCode, int checkTypeIndex, int startAxleIndex)> chooseVehicle;
        // The serial number and the measured values shown now (engine state and status code are
        // filled in by snapshot()).
        std::function<StationSnapshot()> shownValues;
    };

    explicit RemoteCommands(Actions actions);

    void run(const RemoteCommand& command);

    // The station's state for the status datagram.
    StationSnapshot snapshot(int engineState, int statusCode) const;

private:
    void start(const RemoteCommand& command);

    Actions actions_;
};

} // namespace ui::remote
