#pragma once

// The axle-distance instrument as the window reads it: its port, and a poll every 20 ms
// during a measurement that keeps every "A", "B", "C" with the lane position of that moment.
// Runs on the thread that owns it (the window's); the lane position comes from a function.

#include "devices/link/LineKeeper.h"
#include "devices/link/SerialPort.h"
#include "engine/AxleDistances.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace devices::instruments {

class AxleDistancePoll : public QObject {
    Q_OBJECT
public:
    using LanePosition = std::function<int()>; // mm, the front unit's current distance

    AxleDistancePoll(link::PortPathResolver paths, LanePosition position,
                     QObject* parent = nullptr);
    ~AxleDistancePoll() override;

    // Opens the port (8N1); false when it cannot be opened (polls then read nothing).
    bool open(int portNumber, int baudRate);
    bool isOpen() const { return port_ && port_->isOpen(); }
    // Start of a measurement: what waits on the line is old and dropped, then the poll runs.
    void start();
    void stop();
    bool polling() const { return timer_.isActive(); }

    // One poll (the timer's work): the letters among the bytes waiting.
    void poll();

    const std::vector<engine::AxleEvent>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    void setEvents(std::vector<engine::AxleEvent> events) { events_ = std::move(events); }

    bool isLineLost() const { return keeper_.lost(); }
    static constexpr const char* kDeviceName = "轴距仪";

signals:
    void eventAdded(engine::AxleEvent event);
    // The line vanished (a hang-up or a read error while polling) or is back; text for the
    // status line. The instrument speaks only when axles pass, so silence is no sign.
    void lineLost(QString text);
    void lineBack(QString text);

private:
    link::PortPathResolver paths_;
    LanePosition position_;
    std::unique_ptr<link::SerialPort> port_;
    QTimer timer_;
    std::vector<engine::AxleEvent> events_;
    link::LineKeeper keeper_;
    int portNumber_ = 0;
    int baudRate_ = 0;
};

} // namespace devices::instruments
