/*
 * Turns a text into one framed serial message. Each text first passes keepLine, which notices a
 * lost port or reopens it when due; then it is encoded to GBK, escaped, and written as header and
 * body. No timer runs here, so loss and recovery are noticed only when a text is shown.
 */
#include "devices/led/SerialLedBoard.h"

#include "devices/led/LedTextCodec.h"

#include "platform/Logging.h"
#include "platform/ProcessClock.h"

namespace devices {

SerialLedBoard::SerialLedBoard(int portNumber, int baudRate, link::PortPathResolver paths)
    : port_(true, std::move(paths)), portNumber_(portNumber), baudRate_(baudRate) {
    // Only a successful open starts the keeper's watch; after a failed one keepLine returns false
    // without trying to reopen.
    if (port_.open(portNumber, baudRate))
        keeper_.opened(platform::processSeconds());
    else
        qCWarning(lcLink, "LED board: port %d (%s) could not be opened; the board shows nothing",
                  portNumber, port_.portName().c_str());
}

bool SerialLedBoard::keepLine() {
    const link::LineTurn turn = link::keepLine(keeper_, port_, portNumber_, baudRate_, platform::processSeconds());
    if (turn.event == link::LineTurn::Event::Lost) {
        const QString text = link::lineLostText(QString::fromUtf8(kDeviceName));
        qCWarning(lcLink).noquote() << "LED board: port" << portNumber_ << "vanished:" << text;
        if (observer_)
            observer_(false, text);
    } else if (turn.event == link::LineTurn::Event::Back) {
        qCInfo(lcLink) << "LED board: port" << portNumber_ << "open again";
        if (observer_)
            observer_(true, link::lineBackText(QString::fromUtf8(kDeviceName)));
    }
    // A port reopened in this turn is readable, so the text that triggered the reopening is still
    // sent; the text that finds the loss is dropped.
    return turn.readable;
}

void SerialLedBoard::showSerialText(const QString& text, const led::SerialTextPlacement& placement) {
    if (!keepLine())
        return;
    const QByteArray gbk = led::toBoardBytes(text);
    const led::Bytes escaped =
        led::escapeLedText({reinterpret_cast<const std::uint8_t*>(gbk.constData()), static_cast<std::size_t>(gbk.size())});
    const led::Bytes header = led::serialLedHeader(placement, escaped.size());
    const led::Bytes body = led::serialLedBody(escaped);
    port_.write(reinterpret_cast<const char*>(header.data()), static_cast<int>(header.size()));
    port_.write(reinterpret_cast<const char*>(body.data()), static_cast<int>(body.size()));
    if (!port_.isOpen())
        keepLine(); // the write found the line gone: told now, not at the next text
}

void SerialLedBoard::clearSerialLine(int x, int y, int count, int mode) {
    // U+3000 is the full-width space, two bytes in GBK, so a count of 8 sends 16 text bytes.
    const QString spaces(count, mode == 0 ? QChar(0x3000) : QChar(' '));
    showSerialText(spaces, led::serialClearPlacement(x, y, count, mode));
}

void SerialLedBoard::clearLines() {
    clearSerialLine(0, 0, 8, 0);
    clearSerialLine(0, 32, 8, 0);
}

void SerialLedBoard::showLine(int line, const QString& text, LineStyle style) {
    // Any number other than 1 means the bottom line, and the style matters only there.
    if (line == 1)
        showSerialText(text, led::serialLine1());
    else
        showSerialText(text, style == LineStyle::Long ? led::serialLine2Long() : led::serialLine2());
}

} // namespace devices
