/*
 * Finds and reads the report's HTML template, fills its placeholders and prepares the values that
 * go in. A stored record becomes a ReportInput in storedRecordReport; the placeholder list made
 * from such an input is then put into the template text by fillReportTemplate.
 */
#include "records/ReportTemplate.h"

#include "platform/InstalledData.h"
#include "platform/Logging.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace records {

QString defaultTemplatePath() {
    const QString inTree = QString::fromLatin1(kDefaultTemplatePath);
    if (QFileInfo::exists(inTree))
        return inTree;
    const std::string installed = platform::installedDataFile("html/printMeasureQB.htm");
    return installed.empty() ? inTree : QString::fromStdString(installed);
}

std::optional<QString> readReportTemplate(const QString& path) {
    QFile f(path);
    // Text mode turns CRLF line ends into plain newlines. An empty file still yields an empty
    // text, so nullopt means that opening failed.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCWarning(lcRecords) << "cannot read the report template" << path << f.errorString();
        return std::nullopt;
    }
    return QString::fromUtf8(f.readAll());
}

QString fillReportTemplate(const QString& templateText, const QList<Placeholder>& values) {
    // The page as pieces: template text that may still hold placeholders, and filled values.
    struct Piece {
        QString text;
        bool filled;
    };
    QList<Piece> pieces{{templateText, false}};
    for (const Placeholder& p : values) {
        const QString value = p.value.toHtmlEscaped();
        QList<Piece> next;
        for (const Piece& piece : std::as_const(pieces)) {
            // Filled pieces pass through unsearched, which is what keeps a typed "$StL$" from
            // being replaced by a later placeholder.
            if (piece.filled || !piece.text.contains(p.name)) {
                next.append(piece);
                continue;
            }
            // Splitting "a$X$b" at "$X$" gives "a" and "b", and the value goes before each part
            // but the first: "a", value, "b".
            const QStringList parts = piece.text.split(p.name);
            for (qsizetype i = 0; i < parts.size(); ++i) {
                if (i > 0)
                    next.append({value, true});
                if (!parts[i].isEmpty())
                    next.append({parts[i], false});
            }
        }
        pieces = std::move(next);
    }
    QString page;
    for (const Piece& piece : std::as_const(pieces))
        page += piece.text;
    return page;
}

QString imageReference(const QString& path) {
    if (path.isEmpty())
        return {};
    // Full encoding turns a space into %20 and non-ASCII characters into percent codes.
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

PicturePaths reportPictures(bool recordShown, const PicturePaths& recordPictures,
                            const QString& imageDir, const QString& pictureBaseName) {
    return recordShown ? recordPictures : livePictures(imageDir, pictureBaseName);
}

} // namespace records

#include "records/RecordTime.h"

namespace records {

ReportInput storedRecordReport(const StoredRecord& record, const QString& dept,
                               const MeasureOptions& options) {
    ReportInput in;
    in.fields = record.fields;
    in.dept = dept;
    in.timeText = shownTimeFromStored(record.time);
    in.options = options;
    // pictureRefs has four slots, so record.pictures must not hold more than four paths.
    for (std::size_t i = 0; i < record.pictures.size(); ++i)
        in.pictureRefs[i] = imageReference(record.pictures[i]);
    return in;
}

} // namespace records
