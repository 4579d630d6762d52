#pragma once

#include <QString>

namespace devices {

// The lane's LED message board as the window drives it. Two kinds exist: the maker-SDK board
// (type 1), which shows one whole text, and the serial board (type 2), which shows two lines
// of its own framing. Any other type is "no board". Called from the GUI thread only.
class LedBoard {
public:
    enum class Kind { None, Sdk, Serial };
    // The long second-line text ("测量即将开始,请等待测量指令") scrolls with other frame values.
    enum class LineStyle { Normal, Long };

    virtual ~LedBoard() = default;
    virtual Kind kind() const = 0;
    // Whether the station can reach the board at all (an SDK board without the maker's library
    // cannot); a board that is not connected shows nothing and reports no success.
    virtual bool connected() const { return true; }

    // SDK board: replaces the board's program with text; false when the board refused it.
    virtual bool showBoardText(const QString& text, int size, int style) = 0;
    // SDK board: switch the screen off (at exit).
    virtual void closeScreen() = 0;
    // Serial board: blank both lines (the design's two clearSerialLine calls).
    virtual void clearLines() = 0;
    // Serial board: line 1 (top) or line 2 (bottom).
    virtual void showLine(int line, const QString& text, LineStyle style = LineStyle::Normal) = 0;
};

// The board type of the ini key "LED/LEDType": 1 SDK, 2 serial, anything else none.
LedBoard::Kind ledKindOfType(int type);

} // namespace devices
