/*
 * Runs a numbered serial line through termios: opening resolves the number to a path, claims the
 * device, makes it raw and then sets speed and framing, closing it again if a step fails. An
 * optional monitor thread watches the kernel's error counters and the input count, and calls the
 * notify function when input grows. It shares the descriptor, the error latch and the counter
 * baseline with read and write, which check the counters too; whoever sees an error first latches
 * it, and the next read discards the input. Closing joins the thread before releasing the
 * descriptor.
 */
#include "devices/link/cnComm.h"

#include "devices/link/TermiosSpeed.h"

#include "platform/Logging.h"

#include <linux/serial.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace devices::link {

namespace {

// How often the monitor looks at the line between wake-ups.
constexpr int kMonitorTickMs = 10;

// Looks without waiting or consuming input; poll reports hang-up and error even though only POLLIN
// is requested.
bool hungUp(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

} // namespace

// The event descriptor lives as long as the object and serves each monitor thread in turn. If it
// cannot be created, the port still works, but startMonitor starts nothing.
cnComm::cnComm(bool autoMonitor, PortPathResolver paths)
    : paths_(std::move(paths)), autoMonitor_(autoMonitor) {
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

cnComm::~cnComm() {
    // Must come before wakeFd_ is closed, because stopping the monitor writes to it.
    close();
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

// A number out of range returns before an already open port is touched; any later failure leaves
// the port closed.
bool cnComm::open(int portNumber, const std::string& mode) {
    if (portNumber < kLowestPort || portNumber > kHighestPort)
        return false;
    portNumber_ = portNumber;
    portName_ = paths_ ? paths_(portNumber) : defaultSerialDevicePath(portNumber);
    // setupPort has to precede setState: cfmakeraw forces 8 data bits without parity and would
    // undo the framing if it ran second.
    if (!openPort() || !setupPort() || !setState(mode)) {
        close();
        return false;
    }
    return true;
}

bool cnComm::open(int portNumber, int baudRate) {
    if (portNumber < kLowestPort || portNumber > kHighestPort)
        return false;
    portNumber_ = portNumber;
    portName_ = paths_ ? paths_(portNumber) : defaultSerialDevicePath(portNumber);
    if (!openPort() || !setupPort() || !setState(baudRate, 8, Parity::None, StopBits::One)) {
        close();
        return false;
    }
    return true;
}

bool cnComm::openPort() {
    close();
    const int fd = ::open(portName_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        qCWarning(lcLink, "serial port %d: could not open %s: %s", portNumber_, portName_.c_str(),
                  std::strerror(errno));
        return false;
    }
    // The port belongs to its one user, as an exclusive open does elsewhere.
    if (::ioctl(fd, TIOCEXCL) != 0) {
        qCWarning(lcLink, "serial port %d: could not get exclusive use of %s: %s", portNumber_,
                  portName_.c_str(), std::strerror(errno));
        ::close(fd);
        return false;
    }
    // Published only once the exclusive claim has succeeded, so a refused device never shows up as
    // open.
    fd_ = fd;
    errorLatched_ = false;
    {
        std::lock_guard lock(countersMutex_);
        // -1 means "no baseline yet": the next counter check stores the sum without reporting a
        // change.
        errorCount_ = -1;
    }
    lineErrorCountersChanged(); // the counters so far are not ours
    // The baseline must be in place and fd_ set by now, since the loop compares against the one
    // and ends when the port is not open.
    if (autoMonitor_)
        startMonitor();
    return true;
}

bool cnComm::setupPort() {
    const int fd = fd_;
    if (fd < 0)
        return false;
    termios line{};
    if (::tcgetattr(fd, &line) != 0)
        return false;
    // Raw bytes, no flow control of either kind, modem lines ignored, and a read that returns
    // at once with whatever is buffered.
    ::cfmakeraw(&line);
    line.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    line.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    line.c_cflag |= CLOCAL | CREAD;
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &line) != 0)
        return false;
    return ::tcflush(fd, TCIOFLUSH) == 0;
}

bool cnComm::setState(const std::string& mode) {
    const auto settings = parseSerialMode(mode);
    if (!settings) {
        qCWarning(lcLink, "serial port %d: mode \"%s\" is not baud,data,parity,stop", portNumber_,
                  mode.c_str());
        return false;
    }
    return setState(*settings);
}

bool cnComm::setState(int baudRate, int dataBits, Parity parity, StopBits stopBits) {
    return setState(SerialLineSettings{baudRate, dataBits, parity, stopBits});
}

// Changes only speed and framing in the settings read back from the device, so the raw mode from
// setupPort survives. line_ is updated only after tcsetattr succeeds and keeps the earlier
// settings otherwise.
bool cnComm::setState(const SerialLineSettings& s) {
    const int fd = fd_;
    if (fd < 0)
        return false;
    const speed_t speed = termiosSpeed(s.baudRate);
    if (speed == B0 || s.dataBits < 5 || s.dataBits > 8) {
        qCWarning(lcLink, "serial port %d: %d baud with %d data bits is not supported", portNumber_,
                  s.baudRate, s.dataBits);
        return false;
    }
    termios line{};
    if (::tcgetattr(fd, &line) != 0)
        return false;
    // The old bits must be cleared first: the data size is a multi-bit field, and CS7 combined
    // with a leftover CS8 would still be CS8.
    line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    line.c_cflag |= s.dataBits == 5 ? CS5 : s.dataBits == 6 ? CS6 : s.dataBits == 7 ? CS7 : CS8;
    switch (s.parity) {
    case Parity::None: break;
    case Parity::Odd: line.c_cflag |= PARENB | PARODD; break;
    case Parity::Even: line.c_cflag |= PARENB; break;
    // With CMSPAR the parity bit is constant: 1 when PARODD is set (mark), 0 when it is not
    // (space).
    case Parity::Mark: line.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case Parity::Space: line.c_cflag |= PARENB | CMSPAR; break;
    }
    // termios has no 1.5 stop bits; the UART sends 1.5 for CSTOPB with 5 data bits.
    if (s.stopBits != StopBits::One)
        line.c_cflag |= CSTOPB;
    if (::cfsetispeed(&line, speed) != 0 || ::cfsetospeed(&line, speed) != 0 ||
        ::tcsetattr(fd, TCSANOW, &line) != 0) {
        qCWarning(lcLink, "serial port %d: %s refused the line settings: %s", portNumber_,
                  portName_.c_str(), std::strerror(errno));
        return false;
    }
    line_ = s;
    return true;
}

// The sizes have no effect; the result only tells whether the port is open.
bool cnComm::setBufferSize(int inputQueue, int outputQueue) {
    (void)inputQueue;
    (void)outputQueue;
    return isOpen();
}

// The driver's counters only accumulate, so an error shows as a changed sum: after a baseline of
// 12, a sum of 13 returns true once and becomes the new baseline. Each change is thus reported to
// one caller only, which must latch it for the others. A driver without TIOCGICOUNT gives false.
bool cnComm::lineErrorCountersChanged() {
    const int fd = fd_;
    serial_icounter_struct counts{};
    if (fd < 0 || ::ioctl(fd, TIOCGICOUNT, &counts) != 0)
        return false;
    const long long sum = static_cast<long long>(counts.frame) + counts.overrun + counts.parity +
                          counts.brk + counts.buf_overrun;
    std::lock_guard lock(countersMutex_);
    const bool changed = errorCount_ >= 0 && sum != errorCount_;
    errorCount_ = sum;
    return changed;
}

bool cnComm::takeLineError() { return lineErrorCountersChanged(); }

int cnComm::bytesWaiting() const {
    int waiting = 0;
    const int fd = fd_;
    if (fd < 0 || ::ioctl(fd, FIONREAD, &waiting) != 0)
        return 0;
    return std::max(0, waiting);
}

void cnComm::hangUp(const char* why) {
    qCWarning(lcLink, "serial port %d: %s %s; the port is closed", portNumber_, portName_.c_str(), why);
    close();
}

// Returns 0 for a closed port, a line error, a hang-up and no input alike; isOpen() tells whether
// the line is gone.
int cnComm::read(char* buffer, int size, int waitMs) {
    (void)waitMs; // bytes that are waiting are read at once; nothing is left pending
    const int fd = fd_;
    if (fd < 0 || buffer == nullptr || size <= 0)
        return 0;
    buffer[0] = 0;
    if (takeLineError())
        errorLatched_ = true;
    // Testing and clearing in one atomic step makes each latched error cost one discard, whichever
    // thread set it.
    if (errorLatched_.exchange(false)) {
        // What came with a line error cannot be trusted, nor can the bytes around it.
        ::tcflush(fd, TCIFLUSH);
        qCDebug(lcLink, "serial port %d: line error, input discarded", portNumber_);
        return 0;
    }
    const int waiting = bytesWaiting();
    if (waiting == 0) {
        if (hungUp(fd))
            hangUp("hung up (the device or the other side went away)");
        return 0;
    }
    // One byte is kept for the terminating zero: with 40 bytes waiting and size 16, 15 are read
    // and the rest stays queued. A size of 1 can never deliver data.
    const int wanted = std::min(waiting, size - 1);
    const ssize_t got = ::read(fd, buffer, static_cast<std::size_t>(wanted));
    if (got <= 0) {
        if (got < 0 && errno != EAGAIN && errno != EINTR)
            hangUp(std::strerror(errno));
        return 0;
    }
    buffer[got] = 0;
    return static_cast<int>(got);
}

int cnComm::write(const char* bytes, int length) {
    const int fd = fd_;
    if (fd < 0 || bytes == nullptr || length <= 0)
        return 0;
    if (takeLineError())
        errorLatched_ = true; // the input is discarded by the next read
    // The latch is only tested here, not cleared, because the next read still has to discard the
    // input. Output still queued is dropped before the new bytes go in.
    if (errorLatched_)
        ::tcflush(fd, TCOFLUSH);
    const ssize_t written = ::write(fd, bytes, static_cast<std::size_t>(length));
    if (written < 0 && errno != EAGAIN && errno != EINTR) {
        // A line that went away (EIO on a hung-up terminal) is closed as a failed read closes it,
        // so that a writer that never reads (the LED board) notices it too.
        hangUp(std::strerror(errno));
        return 0;
    }
    // The count may be less than length when the output queue fills up; the caller has to send the
    // remainder.
    return written > 0 ? static_cast<int>(written) : 0;
}

bool cnComm::waitForData(int waitMs) const {
    const int fd = fd_;
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, std::max(0, waitMs)) > 0 && (p.revents & POLLIN) != 0;
}

void cnComm::close() {
    // The monitor has to be gone first, or it could use a descriptor number that the kernel has
    // already given to something else. Because of the join, close must be called from a thread
    // other than the monitor.
    stopMonitor(100);
    const int fd = fd_.exchange(-1);
    if (fd < 0)
        return;
    // Give up the exclusive claim explicitly, so that a reopen of the same line is not refused
    // while another descriptor of it is still open.
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
}

// The function is called on the monitor thread, which reads both values without a lock, so set
// them before opening.
void cnComm::setNotify(std::function<void(int)> notify, int threshold) {
    notify_ = std::move(notify);
    notifyThreshold_ = threshold;
}

void cnComm::onReceive() {
    if (notify_)
        notify_(portNumber_);
}

void cnComm::startMonitor() {
    stopMonitor(100);
    if (wakeFd_ < 0)
        return;
    // Set before the thread starts, or the loop could see false and end at once.
    monitorRunning_ = true;
    monitor_ = std::thread([this] { monitorLoop(); });
}

void cnComm::stopMonitor(int waitMs) {
    (void)waitMs; // the loop wakes on the event at once; it is always joined
    monitorRunning_ = false;
    if (!monitor_.joinable())
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
    monitor_.join();
    // Drained only after the join: a count left in the event would make the next monitor's poll
    // return immediately each time, without its tick.
    std::uint64_t drained = 0;
    [[maybe_unused]] const ssize_t m = ::read(wakeFd_, &drained, sizeof drained);
}

void cnComm::monitorLoop() {
    int lastWaiting = 0;
    while (monitorRunning_ && isOpen()) {
        pollfd wake{wakeFd_, POLLIN, 0};
        ::poll(&wake, 1, kMonitorTickMs);
        if (!monitorRunning_)
            break;
        if (lineErrorCountersChanged())
            errorLatched_ = true;
        const int waiting = bytesWaiting();
        // Notifies on growth above the threshold, not on level: with threshold 0, counts of 0, 5,
        // 5, 8 notify at the first 5 and at 8.
        if (waiting > lastWaiting && waiting > notifyThreshold_)
            onReceive();
        // Follows the count down as well, so that after a read empties the queue, a few new bytes
        // count as growth again.
        lastWaiting = waiting;
    }
}

} // namespace devices::link
