#pragma once

#include "ui/remote/RemoteDatagrams.h"

#include <functional>

namespace ui::workflow {
struct MeasuringPage;
}

namespace ui::remote {

// What the controlling host's commands press: the same slots the operator's controls run.
// Command 7 first makes the selection its bytes name, on the measuring page's boxes.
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
    };

    RemoteCommands(ui::workflow::MeasuringPage& page, Actions actions);

    void run(const RemoteCommand& command);

    // The window's state for the status datagram (engine state and status code from outside).
    StationSnapshot snapshot(int engineState, int statusCode) const;

private:
    void start(const RemoteCommand& command);

    ui::workflow::MeasuringPage& page_;
    Actions actions_;
};

} // namespace ui::remote
