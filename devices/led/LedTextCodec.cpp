/*
 * Converts texts to and from GBK through one Qt codec that both directions share.
 */
#include "devices/led/LedTextCodec.h"

#include "platform/Logging.h"

#include <QTextCodec>

namespace devices::led {

namespace {

QTextCodec* gbk() {
    // The initializer runs once, on first use, which limits the warning to one; a missing codec
    // stays null afterwards.
    static QTextCodec* const codec = [] {
        QTextCodec* c = QTextCodec::codecForName("GBK");
        if (c == nullptr)
            qCWarning(lcLink, "no GBK text codec: the LED board is sent no text");
        return c;
    }();
    return codec;
}

} // namespace

QByteArray toBoardBytes(const QString& text) {
    QTextCodec* codec = gbk();
    return codec != nullptr ? codec->fromUnicode(text) : QByteArray();
}

QString fromBoardBytes(const QByteArray& bytes) {
    QTextCodec* codec = gbk();
    return codec != nullptr ? codec->toUnicode(bytes) : QString();
}

} // namespace devices::led
