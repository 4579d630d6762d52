#pragma once

// A small window that shows the SDK LED board as the driver sees it: amber text on a black
// 128 x 48 dot board, drawn large. It follows the board's state from any thread.

#include "devices/led/LedBoardState.h"

#include <QWidget>

namespace ui::widgets {

class LedBoardWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScale = 4;

    explicit LedBoardWindow(QWidget* parent = nullptr);

    // Shows content; safe to call from any thread (queued to the window's thread).
    void showContent(const devices::led::LedScreenContent& content);
    const devices::led::LedScreenContent& content() const { return content_; }
    // Shows the window beside the station's (right of it, else below it, else where the
    // screen has room), never over its toolbar.
    void showBeside(const QWidget& main);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    devices::led::LedScreenContent content_;
};

} // namespace ui::widgets
