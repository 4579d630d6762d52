#pragma once

// The LED board driven through the maker's SDK (ini LED/LEDType 1): a text replaces the board's
// whole program. Failures are told on the status line and the caller goes on.

#include "devices/led/LedBoard.h"
#include "devices/led/LedSdk.h"

#include <functional>

namespace devices {

class SdkLedBoard : public LedBoard {
public:
    static constexpr int kScreen = 1;
    using StatusLine = std::function<void(const QString&)>;

    // sdk must outlive the board; status receives the failure texts for the status line.
    SdkLedBoard(led::LedSdk& sdk, StatusLine status);
    // The board without the maker's library: not connected, every text fails without a call.
    explicit SdkLedBoard(StatusLine status);

    Kind kind() const override { return Kind::Sdk; }
    bool connected() const override { return sdk_ != nullptr; }
    bool showBoardText(const QString& text, int size, int style) override;
    void closeScreen() override;
    // The serial board's lines; an SDK board has none.
    void clearLines() override {}
    void showLine(int, const QString&, LineStyle) override {}

    int programHandle() const { return program_; }

private:
    led::LedSdk* sdk_;
    StatusLine status_;
    int program_ = 0;
};

} // namespace devices
