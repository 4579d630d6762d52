#pragma once

#include <QString>

class QLabel;

namespace devices {
class LaneCamera;
}

namespace ui::workflow {

// The two still pictures taken when a vehicle has left: camera n writes "<imageDir>/n.jpg",
// which is shown in its label (front for 1, rear for 2).
class CameraPictures {
public:
    static constexpr int kBetweenPicturesMs = 50;

    CameraPictures(devices::LaneCamera* camera1, devices::LaneCamera* camera2, QLabel* front,
                   QLabel* rear, QString imageDir);

    // Pictures are taken only when both cameras are open.
    void takePicture(int n);
    void hideLabels();
    QString picturePath(int n) const;

private:
    devices::LaneCamera* cameras_[2];
    QLabel* labels_[2];
    QString imageDir_;
};

inline constexpr const char* kPictureMissing = "图片不存在";

} // namespace ui::workflow
