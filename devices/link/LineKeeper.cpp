/*
 * Decides when a serial line counts as lost and when to retry it, and applies those decisions to
 * the port. LineKeeper holds only times and flags; keepLine closes or opens the port and reports
 * the outcome back through opened() or reopenFailed().
 */
#include "devices/link/LineKeeper.h"

#include "devices/link/SerialPort.h"
#include "engine/LinkState.h"

namespace devices::link {

void LineKeeper::opened(double now) {
    watching_ = true;
    lost_ = false;
    lastHeard_ = now;
    attempts_ = 0;
}

void LineKeeper::scheduleReopen(double now) {
    nextAttempt_ = now + engine::reconnectPauseMs(attempts_) / 1000.0;
}

LineKeeper::Step LineKeeper::poll(double now, bool portOpen) {
    if (!watching_)
        return Step::None;
    // While lost, the port state is ignored, so Lost is returned once per loss.
    if (lost_)
        return now >= nextAttempt_ ? Step::Reopen : Step::None;
    // With a bound of 3 s and bytes last heard at 10.0, 13.0 is still in time and 13.1 is silent.
    const bool silent = silence_ > 0 && now - lastHeard_ > silence_;
    if (portOpen && !silent)
        return Step::None;
    lost_ = true;
    attempts_ = 0;
    scheduleReopen(now);
    return Step::Lost;
}

void LineKeeper::reopenFailed(double now) {
    ++attempts_;
    scheduleReopen(now);
}

LineTurn keepLine(LineKeeper& keeper, SerialPort& port, int portNumber, int baudRate, double now) {
    LineTurn turn;
    switch (keeper.poll(now, port.isOpen())) {
    case LineKeeper::Step::Lost:
        // A silent line can still have its port open, so it is released before any reopening.
        port.close();
        turn.event = LineTurn::Event::Lost;
        return turn;
    case LineKeeper::Step::Reopen:
        if (!port.open(portNumber, baudRate)) {
            keeper.reopenFailed(now);
            return turn;
        }
        keeper.opened(now);
        turn.event = LineTurn::Event::Back;
        turn.readable = true;
        return turn;
    case LineKeeper::Step::None:
        break;
    }
    turn.readable = !keeper.lost() && port.isOpen();
    return turn;
}

QString lineLostText(const QString& device) {
    return device + QStringLiteral("串口连接中断，正在重新连接…");
}

QString lineBackText(const QString& device) {
    return device + QStringLiteral("串口已恢复连接");
}

} // namespace devices::link
