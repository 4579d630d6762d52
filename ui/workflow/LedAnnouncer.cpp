/*
 * Puts the lane's messages on an LED board, choosing text and manner by the kind of board: an SDK
 * board takes a whole text in one call, a serial board gets its two lines as separate timed steps,
 * and without a board nothing happens. Messages during operation go through the shared
 * DelayedSteps, while the SDK welcome and the farewell write to the board directly.
 */
#include "ui/workflow/LedAnnouncer.h"

#include "ui/workflow/DelayedSteps.h"

namespace ui::workflow {

using devices::LedBoard;

namespace {
// UTF-8 bytes, to be converted with u(). The Sdk texts carry their own line breaks; the Line texts
// fill one line of the serial board.
const char* const kWelcomeSdk = "车辆外廓尺寸自动测量系统\n欢迎使用！";
const char* const kWelcomeLine1 = "车辆尺寸测量系统";
const char* const kWelcomeLine2 = "   欢迎您！  ";
const char* const kPlatePrefix = "号牌";
const char* const kSpeedSdk = "\n请控制车速!";
const char* const kSpeedLine2 = "请注意控制车速!";
const char* const kOverSpeed = "超过限定车速";
const char* const kFailedLine1 = "  测量不成功:  ";
const char* const kNextSdk = "\n请在停车线前停车\n等待测量指令";
const char* const kNextLine2 = "测量即将开始,请等待测量指令";

QString u(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// overallOk counts only when a verdict may be shown and there are dimensions to judge against;
// otherwise the heading stays neutral. With true, true, false the line reads "测量结果:不合格".
QString resultLine(bool showVerdict, bool standardsEntered, bool overallOk) {
    if (!showVerdict || !standardsEntered)
        return u("  测量结果:  ");
    return u("测量结果:%1").arg(overallOk ? u("合格") : u("不合格"));
}

LedAnnouncer::LedAnnouncer(LedBoard* board, DelayedSteps& steps) : board_(board), steps_(steps) {}

// A null board reads as None, so code that has checked for Sdk or Serial may use board_ without a
// further test.
LedBoard::Kind LedAnnouncer::kind() const {
    return board_ ? board_->kind() : LedBoard::Kind::None;
}

// Each pause comes before its own step, not after it.
void LedAnnouncer::queue(std::vector<Step> steps) {
    for (Step& s : steps)
        steps_.then(s.pauseMs, std::move(s.run));
}

void LedAnnouncer::twoLines(const QString& line1, const QString& line2, LedBoard::LineStyle style) {
    // The steps run after this call has returned, so they hold copies of the texts and the board
    // pointer. The board must outlive them.
    LedBoard* b = board_;
    queue({{0, [b] { b->clearLines(); }},
           {0, [b, line1] { b->showLine(1, line1); }},
           {kLinePauseMs, [b, line2, style] { b->showLine(2, line2, style); }}});
}

bool LedAnnouncer::greet() {
    switch (kind()) {
    case LedBoard::Kind::Sdk:
        return board_->showBoardText(u(kWelcomeSdk), 12, 0);
    // The braces are needed: without them the jump to the next case would cross the initialisation
    // of b, which does not compile.
    case LedBoard::Kind::Serial: {
        LedBoard* b = board_;
        queue({{0, [b] { b->clearLines(); }},
               {kClearPauseMs, [b] { b->showLine(1, u(kWelcomeLine1)); }},
               {kLinePauseMs, [b] { b->showLine(2, u(kWelcomeLine2)); }}});
        // Nothing has been sent yet, so false here does not mean that the board failed.
        return false;
    }
    case LedBoard::Kind::None:
        break;
    }
    return false;
}

void LedAnnouncer::farewell(const std::function<void(int)>& pause) {
    switch (kind()) {
    case LedBoard::Kind::Sdk:
        board_->closeScreen();
        break;
    case LedBoard::Kind::Serial:
        board_->clearLines();
        // Same order and pauses as the serial welcome in greet, but blocking: 100 ms and 300 ms,
        // 400 ms in all.
        pause(kClearPauseMs);
        board_->showLine(1, u(kWelcomeLine1));
        pause(kLinePauseMs);
        board_->showLine(2, u(kWelcomeLine2));
        break;
    case LedBoard::Kind::None:
        break;
    }
}

void LedAnnouncer::measurementStarted(const QString& plateNo) {
    if (kind() == LedBoard::Kind::Sdk) {
        LedBoard* b = board_;
        // Queued even without a pause, so that it keeps its place among the steps already handed
        // over.
        queue({{0, [b] { b->showBoardText(u(kSpeedSdk), 16, 1); }}});
    } else if (kind() == LedBoard::Kind::Serial) {
        twoLines(u(kPlatePrefix) + plateNo, u(kSpeedLine2));
    }
}

void LedAnnouncer::overSpeed() {
    if (kind() == LedBoard::Kind::Sdk) {
        LedBoard* b = board_;
        queue({{0, [b] { b->showBoardText(u(kOverSpeed), 12, 1); }}});
    } else if (kind() == LedBoard::Kind::Serial) {
        twoLines(u(kFailedLine1), u(kOverSpeed));
    }
}

void LedAnnouncer::result(const QString& summary, const QString& verdictLine) {
    if (kind() == LedBoard::Kind::Sdk) {
        LedBoard* b = board_;
        queue({{0, [b, summary] { b->showBoardText(summary, 12, 1); }}});
    } else if (kind() == LedBoard::Kind::Serial) {
        // The verdict line is for the serial board; the SDK board shows the summary alone.
        twoLines(verdictLine, summary);
    }
}

void LedAnnouncer::nextVehicle(const QString& plateNo) {
    if (kind() == LedBoard::Kind::Sdk) {
        LedBoard* b = board_;
        queue({{0, [b] { b->showBoardText(u(kNextSdk), 12, 1); }}});
    } else if (kind() == LedBoard::Kind::Serial) {
        twoLines(u(kPlatePrefix) + plateNo, u(kNextLine2), LedBoard::LineStyle::Long);
    }
}

} // namespace ui::workflow
