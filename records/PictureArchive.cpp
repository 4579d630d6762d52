/*
 * Names a save's pictures and copies them into the archive, keeping a list of the copies so they
 * can be taken back. The four slots line up by index: source i is copied to target i and reported
 * in stored i. A failed copy undoes the earlier ones by itself, while a failure after archive() is
 * the caller's to answer with rollback().
 */
#include "records/PictureArchive.h"

#include "platform/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace records {

QString archiveStamp(const QDateTime& t) {
    const QDate d = t.date();
    const QTime h = t.time();
    return QString::asprintf("%04d%02d%02d_%02d%02d%02d$", d.year(), d.month(), d.day(), h.hour(),
                             h.minute(), h.second());
}

PicturePaths livePictures(const QString& imageDir, const QString& pictureBaseName) {
    const QDir dir(imageDir);
    PicturePaths p{dir.filePath(QStringLiteral("1.jpg")), dir.filePath(QStringLiteral("2.jpg")),
                   QString(), QString()};
    if (!pictureBaseName.isEmpty()) {
        p[2] = dir.filePath(pictureBaseName + QStringLiteral("_1.jpg"));
        p[3] = dir.filePath(pictureBaseName + QStringLiteral("_2.jpg"));
    }
    return p;
}

PicturePaths archiveNames(const QString& archiveDir, const QString& stamp) {
    const QDir dir(archiveDir);
    return {dir.filePath(stamp + QStringLiteral("_1.jpg")),
            dir.filePath(stamp + QStringLiteral("_2.jpg")),
            dir.filePath(stamp + QStringLiteral("_111.jpg")),
            dir.filePath(stamp + QStringLiteral("_222.jpg"))};
}

PictureArchive::Outcome PictureArchive::archive(const PicturePaths& sources,
                                                const PicturePaths& targets,
                                                const QString& archiveDir) {
    copies_.clear();
    Outcome out;
    bool anySource = false;
    // The directory is made only when there is something to copy, so a save without pictures
    // succeeds even where it cannot be created.
    for (const QString& s : sources)
        anySource = anySource || (!s.isEmpty() && QFileInfo::exists(s));
    if (anySource && !QDir().mkpath(archiveDir)) {
        out.error = QStringLiteral("cannot create the archive directory %1").arg(archiveDir);
        qCWarning(lcRecords) << out.error;
        return out;
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (sources[i].isEmpty() || !QFileInfo::exists(sources[i])) {
            qCInfo(lcRecords) << "picture not archived, source missing:" << sources[i];
            continue;
        }
        // QFile::copy does not overwrite. Stamps count whole seconds, so a second save within the
        // same second meets the first one's names and fails here.
        if (!QFile::copy(sources[i], targets[i])) {
            out.error = QStringLiteral("cannot copy %1 to %2").arg(sources[i], targets[i]);
            qCWarning(lcRecords) << out.error;
            // If slot 2 fails after 0 and 1 were copied, both copies go. out.stored still names
            // them, so its paths count only when ok is true.
            rollback();
            return out;
        }
        // Listed only after a successful copy, so rollback() leaves alone a target that existed
        // before.
        copies_.append(targets[i]);
        out.stored[i] = targets[i];
    }
    out.ok = true;
    return out;
}

void PictureArchive::rollback() {
    for (const QString& copy : std::as_const(copies_)) {
        if (!QFile::remove(copy))
            qCWarning(lcRecords) << "cannot remove archived picture" << copy;
    }
    copies_.clear();
}

} // namespace records
