#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QLabel;

namespace devices {
class LaneCamera;
}

namespace ui::workflow {

// The two still pictures taken when a vehicle has left: camera n's picture is written to
// "<imageDir>/n.jpg" when it arrives and shown in its label (front for 1, rear for 2). A
// picture that has not arrived when the next vehicle is prepared is dropped.
class CameraPictures {
public:
    static constexpr int kBetweenPicturesMs = 50;

    CameraPictures(devices::LaneCamera* camera1, devices::LaneCamera* camera2, QLabel* front,
                   QLabel* rear, QString imageDir);

    // Pictures are taken only when both cameras are open.
    void takePicture(int n);
    // Hides the pictures and drops any still on its way.
    void hideLabels();
    QString picturePath(int n) const;

private:
    void show(int index, const QByteArray& jpeg);

    devices::LaneCamera* cameras_[2];
    QLabel* labels_[2];
    QString imageDir_;
    unsigned requests_[2] = {0, 0};
    // Answers that arrive after the window is gone find this expired.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

inline constexpr const char* kPictureMissing = "图片不存在";

} // namespace ui::workflow
