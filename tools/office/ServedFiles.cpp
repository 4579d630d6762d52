#include "tools/office/ServedFiles.h"

#include <QDir>
#include <QFileInfo>

namespace office {

ServedFiles::ServedFiles(const QStringList& folders, const QString& baseDir) : baseDir_(baseDir) {
    for (const QString& f : folders) {
        const QString canonical = QFileInfo(QDir(baseDir).filePath(f)).canonicalFilePath();
        if (!canonical.isEmpty() && QFileInfo(canonical).isDir())
            folders_.append(canonical.endsWith(QLatin1Char('/')) ? canonical
                                                                 : canonical + QLatin1Char('/'));
    }
}

std::optional<QString> ServedFiles::resolve(const QString& storedPath) const {
    if (storedPath.isEmpty() || storedPath.contains(QChar(0)))
        return std::nullopt;
    // Stations on Windows stored backslashes; here they separate nothing and are refused as
    // part of a name that does not exist, never turned into a way out of a folder.
    const QFileInfo info(QDir(baseDir_).filePath(storedPath));
    const QString real = info.canonicalFilePath(); // empty when the file does not exist
    if (real.isEmpty() || !QFileInfo(real).isFile())
        return std::nullopt;
    for (const QString& folder : folders_)
        if (real.startsWith(folder))
            return real;
    return std::nullopt;
}

} // namespace office
