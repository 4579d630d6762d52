#include "devices/led/SerialLedBoard.h"

#include "devices/led/LedTextCodec.h"

#include "platform/Logging.h"

namespace devices {

SerialLedBoard::SerialLedBoard(int portNumber, int baudRate, link::PortPathResolver paths)
    : port_(true, std::move(paths)) {
    if (!port_.open(portNumber, baudRate))
        qCWarning(lcLink, "LED board: port %d (%s) could not be opened; the board shows nothing",
                  portNumber, port_.portName().c_str());
}

void SerialLedBoard::showSerialText(const QString& text, const led::SerialTextPlacement& placement) {
    if (!port_.isOpen())
        return;
    const QByteArray gbk = led::toBoardBytes(text);
    const led::Bytes escaped =
        led::escapeLedText({reinterpret_cast<const std::uint8_t*>(gbk.constData()), static_cast<std::size_t>(gbk.size())});
    const led::Bytes header = led::serialLedHeader(placement, escaped.size());
    const led::Bytes body = led::serialLedBody(escaped);
    port_.write(reinterpret_cast<const char*>(header.data()), static_cast<int>(header.size()));
    port_.write(reinterpret_cast<const char*>(body.data()), static_cast<int>(body.size()));
}

void SerialLedBoard::clearSerialLine(int x, int y, int count, int mode) {
    const QString spaces(count, mode == 0 ? QChar(0x3000) : QChar(' '));
    showSerialText(spaces, led::serialClearPlacement(x, y, count, mode));
}

void SerialLedBoard::clearLines() {
    clearSerialLine(0, 0, 8, 0);
    clearSerialLine(0, 32, 8, 0);
}

void SerialLedBoard::showLine(int line, const QString& text, LineStyle style) {
    if (line == 1)
        showSerialText(text, led::serialLine1());
    else
        showSerialText(text, style == LineStyle::Long ? led::serialLine2Long() : led::serialLine2());
}

} // namespace devices
