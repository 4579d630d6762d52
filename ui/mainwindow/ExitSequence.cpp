#include "ui/mainwindow/ExitSequence.h"

#include "engine/Profilon.h"
#include "ui/mainwindow/MainWindowLog.h"

namespace ui::mainwindow {

ExitSequence::ExitSequence(engine::Profilon& engine, std::function<bool()> remoteControl,
                           Hooks hooks)
    : engine_(engine), remoteControl_(std::move(remoteControl)), hooks_(std::move(hooks)) {}

bool ExitSequence::run(ExitTrigger trigger) {
    // Quitting the application closes the window, and that close comes back here: the program
    // is on its way out already, so it is let through without asking or stopping anything
    // twice.
    if (stage_ == Stage::Leaving)
        return true;
    // The question is open: a second request (the window system closing the window meanwhile)
    // waits for that answer instead of asking again.
    if (stage_ == Stage::Asking)
        return false;
    const bool remote = remoteControl_();
    // Nobody sits at a remotely controlled station to answer a question.
    if (!remote) {
        stage_ = Stage::Asking;
        const bool yes = hooks_.confirm();
        stage_ = yes ? Stage::Leaving : Stage::Idle;
        if (!yes)
            return false;
    }
    stage_ = Stage::Leaving;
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
