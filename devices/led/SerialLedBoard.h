#pragma once

// The LED board on a serial line (ini LED/LEDType 2): every text goes out as one frame of the
// board's own protocol. Write results are not checked; a closed port shows nothing.

#include "devices/led/LedBoard.h"
#include "devices/led/SerialLedFrames.h"
#include "devices/link/cnComm.h"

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

private:
    link::cnComm port_;
};

} // namespace devices
