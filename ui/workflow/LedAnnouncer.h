#pragma once

#include "devices/led/LedBoard.h"

#include <QString>

#include <functional>
#include <vector>

namespace ui::workflow {

class DelayedSteps;

// What the window tells the driver on the lane's LED board, for either kind of board. The
// serial board shows a message as: both lines cleared, line 1, a 300 ms pause, line 2. The
// pauses run through DelayedSteps, so the window keeps repainting while a message goes out.
class LedAnnouncer {
public:
    static constexpr int kLinePauseMs = 300;
    static constexpr int kClearPauseMs = 100;

    // board may be nullptr (no board). steps orders this announcer's pauses.
    LedAnnouncer(devices::LedBoard* board, DelayedSteps& steps);

    // At start-up; returns whether the SDK board accepted the welcome ("board ready").
    bool greet();
    // At exit, synchronously (the program ends right after): pause blocks for the given time.
    void farewell(const std::function<void(int ms)>& pause);

    void measurementStarted(const QString& plateNo);
    void overSpeed();
    // summary: "整车长:...mm,宽:...mm,高:...mm."; verdictLine: the serial board's line 1.
    void result(const QString& summary, const QString& verdictLine);
    void nextVehicle(const QString& plateNo);
    // The serial board, which shows a verdict line.
    bool showsLines() const { return kind() == devices::LedBoard::Kind::Serial; }

private:
    struct Step {
        int pauseMs;
        std::function<void()> run;
    };
    void queue(std::vector<Step> steps);
    void twoLines(const QString& line1, const QString& line2,
                  devices::LedBoard::LineStyle style = devices::LedBoard::LineStyle::Normal);
    devices::LedBoard::Kind kind() const;

    devices::LedBoard* board_;
    DelayedSteps& steps_;
};

// The serial board's line 1 for a result: a verdict only when the ini asks for it
// ("Calibration/NotShowResult" 0) and the registered dimensions were entered.
QString resultLine(bool showVerdict, bool standardsEntered, bool overallOk);

} // namespace ui::workflow
