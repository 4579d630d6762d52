/*
 * Fetches one still picture per camera, stores it as a file and shows it in the matching label.
 * Each request carries a number, and its answer counts only while that number is still the
 * camera's latest. Hiding the labels raises both numbers, which cancels whatever is under way.
 */
#include "ui/workflow/CameraPictures.h"

#include "devices/cameras/LaneCamera.h"
#include "ui/workflow/WorkflowLog.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSaveFile>

namespace ui::workflow {

CameraPictures::CameraPictures(devices::LaneCamera* camera1, devices::LaneCamera* camera2,
                               QLabel* front, QLabel* rear, QString imageDir)
    : cameras_{camera1, camera2}, labels_{front, rear}, imageDir_(std::move(imageDir)) {}

QString CameraPictures::picturePath(int n) const {
    // Any number other than 1 means camera 2, the same rule takePicture uses for its index.
    return QDir(imageDir_).filePath(QStringLiteral("%1.jpg").arg(n == 1 ? 1 : 2));
}

void CameraPictures::takePicture(int n) {
    if (!cameras_[0] || !cameras_[1] || !cameras_[0]->isOpen() || !cameras_[1]->isOpen())
        return;
    const int i = (n == 1) ? 0 : 1;
    // With the counter at 3 this request is number 4. If hideLabels then raises it to 5, the
    // answer to 4 no longer matches and is dropped; a newer request for the same camera has the
    // same effect.
    const unsigned request = ++requests_[i];
    cameras_[i]->capture([this, i, request, alive = std::weak_ptr<int>(alive_)](QByteArray jpeg) {
        if (alive.expired() || request != requests_[i])
            return; // the window is gone, or the next vehicle is being prepared
        show(i, jpeg);
    });
}

void CameraPictures::show(int i, const QByteArray& jpeg) {
    QImage image;
    bool stored = false;
    if (!jpeg.isEmpty() && image.loadFromData(jpeg, "JPEG")) {
        // Written whole or not at all: the record and the report take the file as it is.
        QSaveFile file(picturePath(i + 1));
        // commit moves the finished temporary file to its final name, so a short write never
        // becomes visible there.
        stored = file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size() && file.commit();
        if (!stored)
            qCWarning(lcWorkflow).noquote() << "camera picture" << picturePath(i + 1)
                                            << "could not be written:" << file.errorString();
    }
    // A picture that decoded but could not be stored is reported as missing too, so the label
    // never shows a picture that was not written.
    if (!stored) {
        labels_[i]->clear();
        labels_[i]->setText(QString::fromUtf8(kPictureMissing));
        return;
    }
    labels_[i]->setPixmap(QPixmap::fromImage(
        image.scaled(labels_[i]->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    labels_[i]->show();
}

void CameraPictures::hideLabels() {
    ++requests_[0];
    ++requests_[1];
    labels_[0]->hide();
    labels_[1]->hide();
}

} // namespace ui::workflow
