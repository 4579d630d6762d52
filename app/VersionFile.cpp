/*
 * Reads a version stamp from an XML file and compares two stamps as points in time. Failures while
 * reading yield an empty string, which compareVersions() then reports as an unknown version.
 */
#include "app/VersionFile.h"

#include "platform/Logging.h"

#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>

namespace app {
namespace {

// "202401051230" is 5 January 2024, 12:30; a text such as "1.2.3" gives an invalid time.
const QString kStampFormat = QStringLiteral("yyyyMMddhhmm");

QDateTime parseStamp(const QString& text) {
    return QDateTime::fromString(text.trimmed(), kStampFormat);
}

} // namespace

QString versionFromXml(const QByteArray& document) {
    QXmlStreamReader xml(document);
    QString version;
    bool found = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // The first "version" element at any depth counts; the loop still reads on, so that errors
        // further down are found.
        if (!found && xml.isStartElement() && xml.name() == QLatin1String("version")) {
            version = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            found = true;
        }
    }
    // The whole document must be well formed, as a DOM parse would demand.
    if (xml.hasError()) {
        qCWarning(lcApp).noquote() << "error:" << xml.errorString() << "line" << xml.lineNumber()
                                   << "column" << xml.columnNumber();
        return {};
    }
    return version;
}

QString readVersionFile(const QString& path) {
    QFile file(path);
    // No file is no version known, not a fault: a station without the updater has none.
    if (!file.exists()) {
        qCInfo(lcApp).noquote() << "no version file" << path;
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcApp).noquote() << "error:" << file.errorString() << path;
        return {};
    }
    return versionFromXml(file.readAll());
}

VersionComparison compareVersions(const QString& local, const QString& server) {
    const QDateTime l = parseStamp(local);
    // The local stamp is checked first, so two unreadable stamps give LocalUnknown.
    if (!l.isValid())
        return VersionComparison::LocalUnknown;
    const QDateTime s = parseStamp(server);
    if (!s.isValid())
        return VersionComparison::ServerUnknown;
    // Local "202401051230" against server "202401051231" is Older, by one minute.
    if (l < s)
        return VersionComparison::Older;
    return l == s ? VersionComparison::Equal : VersionComparison::Newer;
}

} // namespace app
