#pragma once

// Received bytes travel from the socket to the sensor as a posted event, so a scan is parsed
// on the sensor's event loop and never inside the socket's read notification.

#include <QByteArray>
#include <QEvent>

namespace devices::sick {

// One batch of received bytes.
struct SickFrame {
    qint64 size = 0;
    QByteArray bytes;
};

class SickFrameEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 522); // 1522

    explicit SickFrameEvent(SickFrame frame) : QEvent(kType), frame_(std::move(frame)) {}
    const SickFrame& frame() const { return frame_; }

private:
    SickFrame frame_;
};

} // namespace devices::sick
