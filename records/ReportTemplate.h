#pragma once

#include "records/PictureArchive.h"
#include "records/ReportValues.h"

#include <QList>
#include <QString>

#include <optional>

namespace records {

// Relative to the working directory, as the station runs.
inline constexpr const char* kDefaultTemplatePath = "../html/printMeasureQB.htm";

// The template to print with when none is named: the station tree's (kDefaultTemplatePath) when
// it has one, else the installed station's (share/profilon/html), else kDefaultTemplatePath
// still, so a failure names the station tree's place.
QString defaultTemplatePath();

// The template file's text (UTF-8); nullopt when it cannot be read.
std::optional<QString> readReportTemplate(const QString& path);

// Replaces every "$name$" of each placeholder, in list order. Values are HTML-escaped and are
// never searched again, so typed texts can neither add markup nor fill a later placeholder.
QString fillReportTemplate(const QString& templateText, const QList<Placeholder>& values);

// How the page refers to a picture: a file: URL of its absolute path (relative paths are
// taken from the working directory). Empty for an empty path.
QString imageReference(const QString& path);

// The report's pictures: the shown record's stored paths, or the live pictures of the
// measurement on the screen.
PicturePaths reportPictures(bool recordShown, const PicturePaths& recordPictures,
                            const QString& imageDir, const QString& pictureBaseName);

} // namespace records

#include "records/MeasurementRecord.h"

namespace records {

// The report of a stored record, as the window prints a record it shows: the stored time and
// the stored pictures.
ReportInput storedRecordReport(const StoredRecord& record, const QString& dept,
                               const MeasureOptions& options);

} // namespace records
