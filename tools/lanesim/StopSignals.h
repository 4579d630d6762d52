#pragma once

// SIGINT and SIGTERM turned into a Qt signal: the handler only writes a byte into a socket pair
// (all a signal handler may safely do), and the event loop reads it, so the program stops by
// leaving its loop and closing everything in order.

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace lanesim {

class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override; // restores the default handlers

    // One instance per process. false when the socket pair or the handlers cannot be set up.
    bool install();

signals:
    void stopRequested();

private:
    void readable();

    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace lanesim
