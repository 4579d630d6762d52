#pragma once

// Whether an instrument's serial line is still there, and when to try a vanished one again.
// A line vanishes when its port closed itself (a hang-up, a read or write error) or, for an
// instrument that speaks all the time, when nothing came within its bound. A vanished line is
// reopened after a pause that grows as for the scanners' links (1 s up to 10 s). Plain value:
// the instruments' polls feed it the process clock (s) and act on its answer.

#include <QString>

namespace devices::link {

class LineKeeper {
public:
    enum class Step {
        None,   // nothing to do
        Lost,   // the line just vanished: say so, forget what it showed
        Reopen, // time to try the port again
    };

    // silenceSeconds: how long the instrument may stay silent before its line counts as gone;
    // 0 for one that speaks only when something happens (the axle treadle).
    explicit LineKeeper(double silenceSeconds = 0) : silence_(silenceSeconds) {}

    // The port opened (again): the line is there, and counts as heard now.
    void opened(double now);
    void heard(double now) { lastHeard_ = now; }
    Step poll(double now, bool portOpen);
    void reopenFailed(double now);
    // The port was closed on purpose: no longer watched until it opens again.
    void closed() { watching_ = false; lost_ = false; }

    bool lost() const { return lost_; }

private:
    void scheduleReopen(double now);

    double silence_;
    bool watching_ = false;
    bool lost_ = false;
    double lastHeard_ = 0;
    double nextAttempt_ = 0;
    int attempts_ = 0;
};

class SerialPort;

// One turn of a polled instrument's line: closes a port whose line vanished, reopens it when
// its pause is over. `readable` tells whether the port may be read in this turn.
struct LineTurn {
    enum class Event { None, Lost, Back } event = Event::None;
    bool readable = false;
};
LineTurn keepLine(LineKeeper& keeper, SerialPort& port, int portNumber, int baudRate, double now);

// "称重仪表串口连接中断，正在重新连接…": an instrument's vanished line for the status line, and
// "称重仪表串口已恢复连接" when it is back; `device` is the instrument's name.
QString lineLostText(const QString& device);
QString lineBackText(const QString& device);

} // namespace devices::link
