#pragma once

#include <functional>

namespace engine {
class Profilon;
}

namespace ui::mainwindow {

inline constexpr const char* kExitQuestionTitle = "请确认";
inline constexpr const char* kExitQuestionText = "您确认要退出本系统吗？";
// The fixed wait that gives the devices time to stop before the program ends.
inline constexpr int kExitPauseMs = 1000;

// How the exit was asked for: "退出系统" / the close button, or a close event of the window
// system (Alt+F4 and the like).
enum class ExitTrigger { Button, CloseEvent };

// The operator-facing steps of leaving the program, with the dialog, the pause and the quit
// as hooks so the order and the choices can be checked without a display.
class ExitSequence {
public:
    struct Hooks {
        std::function<bool()> confirm; // true = "Yes"
        std::function<void(int ms)> pause;
        std::function<void()> quit;
        // The LED board's goodbye, after the confirmation and before the devices stop.
        std::function<void()> farewell = {};
    };
    // remoteControl is asked at each run: the control mode is fixed at login, but read late.
    ExitSequence(engine::Profilon& engine, std::function<bool()> remoteControl, Hooks hooks);

    // Returns false when the operator answered No (the window stays open). Runs once: after a
    // confirmed exit every further request (the close that quitting causes) returns true at
    // once.
    bool run(ExitTrigger trigger);

private:
    enum class Stage { Idle, Asking, Leaving };
    Stage stage_ = Stage::Idle;
    engine::Profilon& engine_;
    std::function<bool()> remoteControl_;
    Hooks hooks_;
};

} // namespace ui::mainwindow
