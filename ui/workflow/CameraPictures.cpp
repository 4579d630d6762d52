#include "ui/workflow/CameraPictures.h"

#include "devices/cameras/LaneCamera.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace ui::workflow {

CameraPictures::CameraPictures(devices::LaneCamera* camera1, devices::LaneCamera* camera2,
                               QLabel* front, QLabel* rear, QString imageDir)
    : cameras_{camera1, camera2}, labels_{front, rear}, imageDir_(std::move(imageDir)) {}

QString CameraPictures::picturePath(int n) const {
    return QDir(imageDir_).filePath(QStringLiteral("%1.jpg").arg(n == 1 ? 1 : 2));
}

void CameraPictures::takePicture(int n) {
    if (!cameras_[0] || !cameras_[1] || !cameras_[0]->isOpen() || !cameras_[1]->isOpen())
        return;
    const int i = (n == 1) ? 0 : 1;
    const QString path = picturePath(n);
    cameras_[i]->capture(path);
    QImage image;
    if (!image.load(path)) {
        labels_[i]->clear();
        labels_[i]->setText(QString::fromUtf8(kPictureMissing));
        return;
    }
    labels_[i]->setPixmap(QPixmap::fromImage(
        image.scaled(labels_[i]->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    labels_[i]->show();
}

void CameraPictures::hideLabels() {
    labels_[0]->hide();
    labels_[1]->hide();
}

} // namespace ui::workflow
