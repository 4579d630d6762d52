#pragma once

#include <QString>

namespace app {

// The version text of an update description: the text of its first "version" element, a time
// stamp "yyyyMMddhhmm". Empty when the document cannot be read or parsed (the reason is logged
// as "error:" with the parser's message, line and column). A file that does not exist is empty
// too, with an information line only.
QString versionFromXml(const QByteArray& document);
QString readVersionFile(const QString& path);

enum class VersionComparison {
    LocalUnknown,  // local version empty or not a "yyyyMMddhhmm" stamp
    ServerUnknown, // likewise for the updater's downloaded version
    Older,         // the station is older than the download: offer the update
    Equal,
    Newer,
};

VersionComparison compareVersions(const QString& local, const QString& server);

} // namespace app
