#pragma once

#include <QDate>
#include <QString>

namespace ui::workflow {

// The locally made measurement serial number: line code, the day as "yyyyMMdd" and the day's
// counter as four digits, e.g. "AB" + 9 July 2014 + 1 -> "AB201407090001".
inline QString localSerialNumber(const QString& lineCode, const QDate& day, int counter) {
    return lineCode + day.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral("%1").arg(counter, 4, 10, QLatin1Char('0'));
}

} // namespace ui::workflow
