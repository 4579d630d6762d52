/*
 * Refreshes two camera labels from a repeating timer. Each tick asks every open camera with a
 * visible label for a picture, unless its last request is still unanswered; the answer frees the
 * camera for a later tick.
 */
#include "ui/workflow/CameraLiveView.h"

#include "devices/cameras/LaneCamera.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace ui::workflow {

CameraLiveView::CameraLiveView(devices::LaneCamera* front, devices::LaneCamera* rear,
                               QLabel* frontView, QLabel* rearView, QObject* parent)
    : QObject(parent), cameras_{front, rear}, views_{frontView, rearView} {
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &CameraLiveView::poll);
}

void CameraLiveView::poll() {
    for (int i = 0; i < 2; ++i) {
        if (!cameras_[i] || !cameras_[i]->isOpen() || !views_[i] || !views_[i]->isVisible() ||
            waiting_[i])
            continue;
        // Set before the request, so an answer delivered within the call itself is not
        // overwritten.
        waiting_[i] = true;
        cameras_[i]->capture([this, i, alive = std::weak_ptr<int>(alive_)](QByteArray jpeg) {
            // Checked before any member is touched, since an answer can outlive this object. An
            // empty or undecodable answer also frees the camera, so the next tick tries again.
            if (alive.expired())
                return;
            waiting_[i] = false;
            QImage image;
            if (!jpeg.isEmpty() && image.loadFromData(jpeg, "JPEG"))
                views_[i]->setPixmap(QPixmap::fromImage(image));
            else
                views_[i]->setText(QStringLiteral("无视频"));
        });
    }
}

} // namespace ui::workflow
