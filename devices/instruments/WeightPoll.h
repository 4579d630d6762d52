#pragma once

// The weighing indicator as the window reads it: its port and a poll every 10 ms that takes a
// frame when one starts the poll's bytes. Runs on the thread that owns it (the window's).
// The indicator sends all the time: a line that hangs up, fails or stays silent for
// kSilenceSeconds has vanished; the weight is then forgotten and the port reopened as it returns.

#include "devices/link/LineKeeper.h"
#include "devices/link/SerialPort.h"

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
    // The last one decoded; none once the line vanished, until a new frame comes.
    std::optional<int> weight() const { return weight_; }
    bool isLineLost() const { return keeper_.lost(); }

    static constexpr double kSilenceSeconds = 3.0;
    static constexpr const char* kDeviceName = "称重仪表";

signals:
    void weighed(int weight);
    // The line vanished (the live weight is to go blank) or is back; text for the status line.
    void lineLost(QString text);
    void lineBack(QString text);

private:
    link::PortPathResolver paths_;
    std::unique_ptr<link::SerialPort> port_;
    QTimer timer_;
    std::optional<int> weight_;
    link::LineKeeper keeper_{kSilenceSeconds};
    int portNumber_ = 0;
    int baudRate_ = 0;
};

} // namespace devices::instruments
