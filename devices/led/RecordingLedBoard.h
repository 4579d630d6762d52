#pragma once

#include "devices/led/LedBoard.h"

#include <QStringList>

namespace devices {

// A board that keeps what it was asked to show, in order, and its current lines. It stands in
// where no board protocol is attached, and lets the call order be checked.
class RecordingLedBoard : public LedBoard {
public:
    explicit RecordingLedBoard(Kind kind) : kind_(kind) {}

    Kind kind() const override { return kind_; }
    bool showBoardText(const QString& text, int size, int style) override;
    void closeScreen() override;
    void clearLines() override;
    void showLine(int line, const QString& text, LineStyle style) override;

    // Every call as a readable line, e.g. "text(12,1):欢迎", "clear", "line1:号牌京A12345".
    const QStringList& calls() const { return calls_; }
    // What the board shows now: the SDK text, or the two serial lines joined by a newline.
    QString shown() const;

private:
    Kind kind_;
    QStringList calls_;
    QString text_;
    QString lines_[2];
};

} // namespace devices
