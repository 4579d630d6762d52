/*
 * Loads a picture into a label, or puts the missing text there.
 */
#include "ui/records/RecordPictures.h"

#include <QLabel>
#include <QPixmap>

namespace ui::records {

bool showPicture(QLabel* label, const QString& file) {
    if (!label)
        return false;
    label->setVisible(true);
    QPixmap picture;
    // An empty name skips the load and counts as missing.
    if (file.isEmpty() || !picture.load(file)) {
        label->clear();
        label->setText(QString::fromUtf8(kPictureMissing));
        return false;
    }
    // Scaled once, to the label's size at this moment.
    label->setPixmap(
        picture.scaled(label->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return true;
}

} // namespace ui::records
