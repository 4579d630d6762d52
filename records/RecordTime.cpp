/*
 * Formats times for storage and for display, and turns a stored text into the shown one by parsing
 * it with the format that wrote it.
 */
#include "records/RecordTime.h"

namespace records {

QString recordTimeText(const QDateTime& t) {
    return t.toString(QString::fromLatin1(kRecordTimeFormat));
}

QString shownTimeText(const QDateTime& t) {
    return t.toString(QString::fromUtf8(kShownTimeFormat));
}

QString shownTimeFromStored(const QString& stored) {
    const QDateTime t = QDateTime::fromString(stored, QString::fromLatin1(kRecordTimeFormat));
    return t.isValid() ? shownTimeText(t) : QString();
}

} // namespace records
