/*
 * Builds the tab-separated summary line of a measurement, names the passage's front record file,
 * and appends such a line to a file. The three steps are separate, so the caller joins them.
 */
#include "records/FrontRecordSummary.h"

#include "platform/Logging.h"

#include <QFile>
#include <QStringList>

namespace records {

QString frontRecordSummaryLine(const FieldTexts& f, const SummaryContext& c) {
    // The order is the line's format. An empty field leaves two tabs side by side, so the later
    // fields keep their places.
    const QStringList parts{f.lengthM,
                            f.widthM,
                            f.heightM,
                            f.length,
                            f.width,
                            f.height,
                            c.worker,
                            c.dept,
                            c.lineCode,
                            c.time,
                            f.newVehicle ? QStringLiteral("1") : QStringLiteral("0")};
    return QLatin1Char('%') + f.serialNumber + QLatin1Char('\t') + parts.join(QLatin1Char('\t')) +
           QLatin1Char('\n');
}

QString frontRecordFile(const QString& passageBaseName) {
    return passageBaseName + QStringLiteral("F.rec");
}

bool appendSummaryLine(const QString& file, const QString& line) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qCInfo(lcRecords) << "summary line skipped, cannot open" << file << f.errorString();
        return false;
    }
    // Compared in bytes, not characters: a Chinese character is one QChar but usually three bytes
    // in UTF-8.
    const QByteArray bytes = line.toUtf8();
    return f.write(bytes) == bytes.size();
}

} // namespace records
