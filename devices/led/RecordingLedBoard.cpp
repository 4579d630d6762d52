/*
 * Maps a configured type number to a board kind, and provides a board without hardware that logs
 * calls meant for either kind.
 */
#include "devices/led/RecordingLedBoard.h"

namespace devices {

LedBoard::Kind ledKindOfType(int type) {
    switch (type) {
    case 1:
        return LedBoard::Kind::Sdk;
    case 2:
        return LedBoard::Kind::Serial;
    default:
        return LedBoard::Kind::None;
    }
}

bool RecordingLedBoard::showBoardText(const QString& text, int size, int style) {
    // The text is filled in last, so a "%1" inside it is not replaced by a later arg.
    calls_ << QStringLiteral("text(%1,%2):%3").arg(size).arg(style).arg(text);
    text_ = text;
    return kind_ == Kind::Sdk;
}

void RecordingLedBoard::closeScreen() {
    calls_ << QStringLiteral("close");
    text_.clear();
}

void RecordingLedBoard::clearLines() {
    calls_ << QStringLiteral("clear");
    lines_[0].clear();
    lines_[1].clear();
}

void RecordingLedBoard::showLine(int line, const QString& text, LineStyle style) {
    calls_ << QStringLiteral("line%1%2:%3")
                  .arg(line)
                  .arg(style == LineStyle::Long ? QStringLiteral("(long)") : QString())
                  .arg(text);
    // Another line number is logged but changes neither stored line.
    if (line == 1 || line == 2)
        lines_[line - 1] = text;
}

QString RecordingLedBoard::shown() const {
    // A None board takes the second path too.
    if (kind_ == Kind::Sdk)
        return text_;
    return lines_[0] + QLatin1Char('\n') + lines_[1];
}

} // namespace devices
