#pragma once

// The cameras' live pictures: each camera's still picture fetched again and again and shown in
// its live label, one request per camera at a time, so a camera that does not answer costs one
// pending request, never a queue of them.

#include <QObject>
#include <QTimer>

#include <memory>

class QLabel;

namespace devices {
class LaneCamera;
}

namespace ui::workflow {

class CameraLiveView : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 500;

    CameraLiveView(devices::LaneCamera* front, devices::LaneCamera* rear, QLabel* frontView,
                   QLabel* rearView, QObject* parent = nullptr);

    void start() { timer_.start(); }
    void stop() { timer_.stop(); }
    bool waiting(int i) const { return waiting_[i]; }

private:
    void poll();

    devices::LaneCamera* cameras_[2];
    QLabel* views_[2];
    bool waiting_[2] = {false, false};
    QTimer timer_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace ui::workflow
