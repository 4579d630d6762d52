#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace office {

// The only files the office hands out are pictures under the folders it was given (the
// station's picture and archive folders). A path read from the database is outside input: it is
// resolved (symbolic links and "..") and served only when the real file lies inside one of them.
class ServedFiles {
public:
    // Relative folders and relative stored paths are taken from baseDir (the station's working
    // directory); folders that do not exist are left out.
    ServedFiles(const QStringList& folders, const QString& baseDir);

    // The real path of the stored file when it may be served; nothing otherwise.
    std::optional<QString> resolve(const QString& storedPath) const;
    const QStringList& folders() const { return folders_; }

private:
    QStringList folders_; // canonical, each ending in '/'
    QString baseDir_;
};

} // namespace office
