#pragma once

#include "records/FieldTexts.h"

#include <QString>

namespace records {

struct SummaryContext {
    QString worker;
    QString dept;     // SETTING.dept
    QString lineCode; // SETTING.linecode
    QString time;     // "yyyy-MMdd hh:mm"
};

// "%" + serial number, then TAB-separated: measured length, width, height, standard length,
// width, height, worker, dept, line code, time, 1 or 0 for a new vehicle; ends with "\n".
QString frontRecordSummaryLine(const FieldTexts& fields, const SummaryContext& context);

// The passage's front record: engine base name + "F.rec".
QString frontRecordFile(const QString& passageBaseName);

// Appends the line (UTF-8); false when the file cannot be opened or written.
bool appendSummaryLine(const QString& file, const QString& line);

} // namespace records
