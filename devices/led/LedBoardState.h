#pragma once

// The SDK board where no maker library exists: it keeps the board's programs and text areas as
// the SDK would hold them, shows the sent program (a log line per change, and to an observer
// such as the board window), and notes every call so the window's call order can be checked.

#include "devices/led/LedSdk.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace devices::led {

// What the board shows: each text area of the sent program, in order.
struct LedScreenContent {
    bool on = false;
    struct Area {
        QString text;
        int size = 0;
        int style = 0;
        int width = 0;
        int height = 0;
    };
    std::vector<Area> areas;

    // The shown texts joined by newlines; empty when the screen is off.
    QString text() const;
};

class LedBoardState : public LedSdk {
public:
    using Observer = std::function<void(const LedScreenContent&)>;

    void closeScreen(int screen) override;
    int delAllProgram(int screen) override;
    int addProgram(int screen, int a, int b) override;
    int addText(int screen, const LedTextArea& area, int program) override;
    int sendToScreen(int screen) override;

    // Every call, e.g. "CloseScreen(1)", "AddProgram(1,0,10)", "AddText(1,12,0):欢迎".
    QStringList calls() const;
    LedScreenContent shown(int screen = 1) const;
    // Called after every change of what a screen shows (on the caller's thread).
    void setObserver(Observer observer);

private:
    struct Screen {
        std::map<int, std::vector<LedScreenContent::Area>> programs;
        LedScreenContent shown;
    };
    void publish(const LedScreenContent& content);

    mutable std::mutex mutex_;
    std::map<int, Screen> screens_;
    int nextProgram_ = 1;
    QStringList calls_;
    Observer observer_;
};

} // namespace devices::led
