#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

namespace records {

using PicturePaths = std::array<QString, 4>; // camera 1, camera 2, model 1, model 2

// "%04d%02d%02d_%02d%02d%02d$" of the local time, e.g. "20141228_164749$".
QString archiveStamp(const QDateTime& t);

// The live pictures in the image directory: "1.jpg", "2.jpg", "<pictureBaseName>_1.jpg",
// "<pictureBaseName>_2.jpg". Without a picture base name there are no model pictures (empty).
PicturePaths livePictures(const QString& imageDir, const QString& pictureBaseName);

// Archive names: stamp + "_1.jpg", "_2.jpg", "_111.jpg", "_222.jpg" in the archive directory.
PicturePaths archiveNames(const QString& archiveDir, const QString& stamp);

// Copies a save's pictures into the archive and can take the copies back, so a record that
// is not stored leaves no pictures claiming to be its own.
class PictureArchive {
public:
    struct Outcome {
        bool ok = false;
        PicturePaths
            stored; // archive path of each copied picture; empty where the source is missing
        QString error;
    };

    // Creates the archive directory when missing. A missing source is skipped (its path stays
    // empty); a source that exists but cannot be copied (target exists, directory not
    // writable) fails the whole archive, after removing what was copied.
    Outcome archive(const PicturePaths& sources, const PicturePaths& targets,
                    const QString& archiveDir);
    // Removes the copies the last archive() made.
    void rollback();
    QStringList copies() const { return copies_; }

private:
    QStringList copies_;
};

} // namespace records
