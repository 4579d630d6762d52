#include "ui/mainwindow/ExitSequence.h"

#include "engine/Profilon.h"
#include "ui/mainwindow/MainWindowLog.h"

namespace ui::mainwindow {

ExitSequence::ExitSequence(engine::Profilon& engine, std::function<bool()> remoteControl,
                           Hooks hooks)
    : engine_(engine), remoteControl_(std::move(remoteControl)), hooks_(std::move(hooks)) {}

bool ExitSequence::run(ExitTrigger trigger) {
    const bool remote = remoteControl_();
    // Nobody sits at a remotely controlled station to answer a question.
    if (!remote && !hooks_.confirm())
        return false;
    if (hooks_.farewell)
        hooks_.farewell();
    // A close event in remote control mode leaves the engine alone, as the station always did:
    // the controlling host shuts the devices down itself.
    if (!(trigger == ExitTrigger::CloseEvent && remote)) {
        if (!engine_.shutdown())
            qCWarning(lcMainWindow) << "engine shutdown reported a failure";
    }
    hooks_.pause(kExitPauseMs);
    hooks_.quit();
    return true;
}

} // namespace ui::mainwindow
