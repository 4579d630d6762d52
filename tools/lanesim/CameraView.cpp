#include "tools/lanesim/CameraView.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace lanesim {
namespace {
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kGround = 300;         // pixel row of the lane's floor
constexpr double kMmPerPixel = 30.0; // heights; lengths are fitted to the lane
} // namespace

QString simulatedPlate(int vehicleNumber) {
    return QStringLiteral("京A%1").arg(10000 + vehicleNumber % 90000);
}

QImage renderCameraView(CameraSide side, const CameraScene& scene, double laneLength) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(QColor(70, 90, 110));
    QPainter painter(&image);
    painter.fillRect(0, kGround, kWidth, kHeight - kGround, QColor(60, 60, 60));
    painter.setPen(QColor(230, 230, 230));
    QFont caption = painter.font();
    caption.setPixelSize(16);
    painter.setFont(caption);
    painter.drawText(10, 24, side == CameraSide::Front ? QStringLiteral("1号相机 前") : QStringLiteral("2号相机 后"));
    if (!scene.vehicle) {
        painter.drawText(10, 48, QStringLiteral("车道空闲"));
        return image;
    }

    // Lane position runs right to left as the vehicle drives towards the front scanner; a box's
    // z is measured back from the vehicle's front face.
    const double scale = kWidth / std::max(laneLength, 1000.0);
    const double front = scene.vehicle->frontPosition;
    int frontX = kWidth, rearX = 0, top = kGround;
    for (const Box& box : scene.vehicle->boxes) {
        const int x0 = static_cast<int>((front + box.z.min) * scale);
        const int x1 = static_cast<int>((front + box.z.max) * scale);
        const int y0 = kGround - static_cast<int>(box.y.max / kMmPerPixel);
        const int y1 = kGround - static_cast<int>(box.y.min / kMmPerPixel);
        const bool wheel = box.role == BoxRole::Wheel;
        painter.fillRect(QRect(QPoint(x0, y0), QPoint(x1, y1)),
                         wheel ? QColor(20, 20, 20) : QColor(200, 200, 190));
        painter.setPen(QColor(40, 40, 40));
        painter.drawRect(QRect(QPoint(x0, y0), QPoint(x1, y1)));
        frontX = std::min(frontX, x0);
        rearX = std::max(rearX, x1);
        top = std::min(top, y0);
    }

    // The plate at the end the camera faces, and the type code above the vehicle.
    QFont plateFont = painter.font();
    plateFont.setPixelSize(18);
    plateFont.setBold(true);
    painter.setFont(plateFont);
    const int plateWidth = 110;
    const int plateX = side == CameraSide::Front ? std::max(0, frontX - plateWidth / 2)
                                                 : std::min(kWidth - plateWidth, rearX - plateWidth / 2);
    const QRect plate(plateX, kGround - 60, plateWidth, 26);
    painter.fillRect(plate, QColor(20, 60, 200));
    painter.setPen(Qt::white);
    painter.drawText(plate, Qt::AlignCenter, scene.plate);
    painter.setFont(caption);
    painter.setPen(QColor(230, 230, 230));
    painter.drawText(std::clamp(frontX, 0, kWidth - 80), std::max(40, top - 8), scene.code);
    return image;
}

} // namespace lanesim
