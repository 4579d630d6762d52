#pragma once

// The LED board on a serial line (ini LED/LEDType 2): every text goes out as one frame of the
// board's own protocol. A line that went away (a write fails, the line hangs up) is told once
// through the line observer and the port is reopened, after a growing pause, at a later text;
// texts in between go nowhere.

#include "devices/led/LedBoard.h"
#include "devices/led/SerialLedFrames.h"
#include "devices/link/LineKeeper.h"
#include "devices/link/SerialPort.h"

#include <functional>
#include <memory>

namespace devices {

class SerialLedBoard : public LedBoard {
public:
    SerialLedBoard(int portNumber, int baudRate, link::PortPathResolver paths);

    Kind kind() const override { return Kind::Serial; }
    // The SDK board's operations; a serial board has no program to replace or screen to close.
    bool showBoardText(const QString&, int, int) override { return false; }
    void closeScreen() override {}
    void clearLines() override;
    void showLine(int line, const QString& text, LineStyle style) override;

    void showSerialText(const QString& text, const led::SerialTextPlacement& placement);
    // count spaces at (x, y): full-width (mode 0) or ASCII (mode 1).
    void clearSerialLine(int x, int y, int count, int mode);
    bool isOpen() const { return port_.isOpen(); }
    bool isLineLost() const { return keeper_.lost(); }

    // Told when the line vanishes (present false) and when it is back, with the status line's
    // text naming the board. Called on the caller's thread, from within a show call.
    using LineObserver = std::function<void(bool present, const QString& text)>;
    void setLineObserver(LineObserver observer) { observer_ = std::move(observer); }
    static constexpr const char* kDeviceName = "LED显示屏";

private:
    // Whether the port may be written now; reports a vanished or returned line.
    bool keepLine();

    link::SerialPort port_;
    link::LineKeeper keeper_;
    int portNumber_ = 0;
    int baudRate_ = 0;
    LineObserver observer_;
};

} // namespace devices
