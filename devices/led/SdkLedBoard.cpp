#include "devices/led/SdkLedBoard.h"

namespace devices {

SdkLedBoard::SdkLedBoard(led::LedSdk& sdk, StatusLine status)
    : sdk_(&sdk), status_(std::move(status)) {}

SdkLedBoard::SdkLedBoard(StatusLine status) : sdk_(nullptr), status_(std::move(status)) {}

bool SdkLedBoard::showBoardText(const QString& text, int size, int style) {
    // Without the library nothing is shown; the operator was told at switch-on.
    if (sdk_ == nullptr)
        return false;
    sdk_->closeScreen(kScreen);
    if (sdk_->delAllProgram(kScreen) == 0)
        return false;
    program_ = sdk_->addProgram(kScreen, 0, 10);
    // The board's code page is the station's local 8-bit one, UTF-8 on this platform.
    if (sdk_->addText(kScreen, led::LedTextArea::forText(text.toLocal8Bit(), size, style),
                     program_) == -1) {
        if (status_)
            status_(QStringLiteral("Led文本数据提交失败！"));
        return false;
    }
    if (sdk_->sendToScreen(kScreen) == 0) {
        if (status_)
            status_(QStringLiteral("Led数据发送失败！"));
        return false;
    }
    return true;
}

void SdkLedBoard::closeScreen() {
    if (sdk_)
        sdk_->closeScreen(kScreen);
}

} // namespace devices
