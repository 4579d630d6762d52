#pragma once

// The weighing indicator as the window reads it: its port and a poll every 10 ms that takes a
// frame when one starts the poll's bytes. Runs on the thread that owns it (the window's).

#include "devices/link/cnComm.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

namespace devices::instruments {

class WeightPoll : public QObject {
    Q_OBJECT
public:
    explicit WeightPoll(link::PortPathResolver paths, QObject* parent = nullptr);
    ~WeightPoll() override;

    // (Re)opens the port with 8N1; false when it cannot be opened (polls then read nothing).
    bool open(int portNumber, int baudRate);
    bool hasPort() const { return port_ != nullptr; }
    bool isOpen() const { return port_ && port_->isOpen(); }
    void start();
    void stop();
    bool polling() const { return timer_.isActive(); }

    // One poll (the timer's work).
    void poll();
    std::optional<int> weight() const { return weight_; } // the last one decoded

signals:
    void weighed(int weight);

private:
    link::PortPathResolver paths_;
    std::unique_ptr<link::cnComm> port_;
    QTimer timer_;
    std::optional<int> weight_;
};

} // namespace devices::instruments
