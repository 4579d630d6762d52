#pragma once

#include <QDateTime>
#include <QString>

namespace records {

// Stored in MEASURE.time; the missing separator between month and day is part of the format
// existing databases hold, and the query's text comparison relies on it.
inline constexpr const char* kRecordTimeFormat = "yyyy-MMdd hh:mm";
// The form the window and the report show.
inline constexpr const char* kShownTimeFormat = "yyyy年MM月dd日hh:mm";

QString recordTimeText(const QDateTime& t);
QString shownTimeText(const QDateTime& t);
// A stored time in the shown form; empty when the stored text is not in the record format.
QString shownTimeFromStored(const QString& stored);

} // namespace records
