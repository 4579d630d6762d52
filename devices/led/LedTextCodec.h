#pragma once

// The LED boards decode their texts as GBK, whatever this station's own encoding is.

#include <QByteArray>
#include <QString>

namespace devices::led {

// The text in GBK; characters GBK lacks become '?'. Empty when no GBK codec is available
// (logged once).
QByteArray toBoardBytes(const QString& text);
QString fromBoardBytes(const QByteArray& bytes);

} // namespace devices::led
