#include "devices/link/SerialPort.h"

#include "devices/link/PollWait.h"
#include "devices/link/TermiosSpeed.h"

#include "platform/Logging.h"

#include <linux/serial.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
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

// "what path: reason" for the failed call whose errno is `code`, taken before anything else
// could change errno.
std::string failure(const std::string& what, int code) { return what + ": " + std::strerror(code); }

bool hungUp(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

} // namespace

SerialPort::SerialPort(bool autoMonitor, PortPathResolver paths)
    : paths_(std::move(paths)), autoMonitor_(autoMonitor) {
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

SerialPort::~SerialPort() {
    close();
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

bool SerialPort::open(int portNumber, const std::string& mode) {
    if (portNumber < kLowestPort || portNumber > kHighestPort)
        return false;
    portNumber_ = portNumber;
    portName_ = paths_ ? paths_(portNumber) : defaultSerialDevicePath(portNumber);
    if (!openPort() || !setupPort() || !setState(mode)) {
        close();
        return false;
    }
    return true;
}

bool SerialPort::open(int portNumber, int baudRate) {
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

bool SerialPort::openDevice(const std::string& portName, int baudRate) {
    portNumber_ = 0;
    portName_ = devicePath(portName);
    // Told before anything is opened: no device would take it.
    if (termiosSpeed(baudRate) == B0) {
        close();
        fail("could not open " + portName_ + ": unsupported baud rate " + std::to_string(baudRate));
        return false;
    }
    if (!openPort() || !setupPort() || !setState(baudRate, 8, Parity::None, StopBits::One)) {
        close();
        return false;
    }
    return true;
}

std::string SerialPort::devicePath(const std::string& portName) {
    // "COMn" (any case, n >= 1, digits only) is the n-th serial port; anything else is a path.
    if (portName.size() > 3 && std::toupper(static_cast<unsigned char>(portName[0])) == 'C' &&
        std::toupper(static_cast<unsigned char>(portName[1])) == 'O' &&
        std::toupper(static_cast<unsigned char>(portName[2])) == 'M') {
        const char* first = portName.data() + 3;
        const char* last = portName.data() + portName.size();
        int n = 0;
        const auto [end, code] = std::from_chars(first, last, n);
        // from_chars takes no blank or '+', so only a plain positive number passes.
        if (code == std::errc() && end == last && n >= 1)
            return defaultSerialDevicePath(n);
    }
    return portName;
}

std::string SerialPort::where() const {
    return portNumber_ > 0 ? "serial port " + std::to_string(portNumber_) + ": " : std::string();
}

void SerialPort::fail(std::string what) {
    qCWarning(lcLink, "%s%s", where().c_str(), what.c_str());
    std::lock_guard lock(errorMutex_);
    error_ = std::move(what);
}

std::string SerialPort::lastError() const {
    std::lock_guard lock(errorMutex_);
    return error_;
}

bool SerialPort::openPort() {
    close();
    {
        std::lock_guard lock(errorMutex_);
        error_.clear();
    }
    const int fd = ::open(portName_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        fail(failure("could not open " + portName_, code));
        return false;
    }
    // The port belongs to its one user, as an exclusive open does elsewhere.
    if (::ioctl(fd, TIOCEXCL) != 0) {
        const int code = errno;
        ::close(fd);
        fail(failure("could not get exclusive use of " + portName_, code));
        return false;
    }
    fd_ = fd;
    errorLatched_ = false;
    {
        std::lock_guard lock(countersMutex_);
        errorCount_ = -1;
    }
    lineErrorCountersChanged(); // the counters so far are not ours
    if (autoMonitor_)
        startMonitor();
    return true;
}

bool SerialPort::setupPort() {
    const int fd = fd_;
    if (fd < 0)
        return false;
    termios line{};
    if (::tcgetattr(fd, &line) != 0) {
        const int code = errno;
        fail(failure("could not read the line settings of " + portName_, code));
        return false;
    }
    // Raw bytes, no flow control of either kind, modem lines ignored, and a read that returns
    // at once with whatever is buffered.
    ::cfmakeraw(&line);
    line.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    line.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    line.c_cflag |= CLOCAL | CREAD;
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &line) != 0 || ::tcflush(fd, TCIOFLUSH) != 0) {
        const int code = errno;
        fail(failure("could not set up " + portName_ + " for raw bytes", code));
        return false;
    }
    return true;
}

bool SerialPort::setState(const std::string& mode) {
    const auto settings = parseSerialMode(mode);
    if (!settings) {
        fail("mode \"" + mode + "\" is not baud,data,parity,stop");
        return false;
    }
    return setState(*settings);
}

bool SerialPort::setState(int baudRate, int dataBits, Parity parity, StopBits stopBits) {
    return setState(SerialLineSettings{baudRate, dataBits, parity, stopBits});
}

bool SerialPort::setState(const SerialLineSettings& s) {
    const int fd = fd_;
    if (fd < 0)
        return false;
    const speed_t speed = termiosSpeed(s.baudRate);
    if (speed == B0 || s.dataBits < 5 || s.dataBits > 8) {
        fail(std::to_string(s.baudRate) + " baud with " + std::to_string(s.dataBits) +
             " data bits is not supported");
        return false;
    }
    termios line{};
    if (::tcgetattr(fd, &line) != 0)
        return false;
    line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    line.c_cflag |= s.dataBits == 5 ? CS5 : s.dataBits == 6 ? CS6 : s.dataBits == 7 ? CS7 : CS8;
    switch (s.parity) {
    case Parity::None: break;
    case Parity::Odd: line.c_cflag |= PARENB | PARODD; break;
    case Parity::Even: line.c_cflag |= PARENB; break;
    case Parity::Mark: line.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case Parity::Space: line.c_cflag |= PARENB | CMSPAR; break;
    }
    // termios has no 1.5 stop bits; the UART sends 1.5 for CSTOPB with 5 data bits.
    if (s.stopBits != StopBits::One)
        line.c_cflag |= CSTOPB;
    if (::cfsetispeed(&line, speed) != 0 || ::cfsetospeed(&line, speed) != 0 ||
        ::tcsetattr(fd, TCSANOW, &line) != 0) {
        const int code = errno;
        fail(failure(portName_ + " refused the line settings", code));
        return false;
    }
    line_ = s;
    return true;
}

bool SerialPort::setBufferSize(int inputQueue, int outputQueue) {
    (void)inputQueue;
    (void)outputQueue;
    return isOpen();
}

bool SerialPort::lineErrorCountersChanged() {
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

bool SerialPort::takeLineError() { return lineErrorCountersChanged(); }

int SerialPort::bytesWaiting() const {
    int waiting = 0;
    const int fd = fd_;
    if (fd < 0 || ::ioctl(fd, FIONREAD, &waiting) != 0)
        return 0;
    return std::max(0, waiting);
}

void SerialPort::hangUp(const std::string& what) {
    fail(what + "; the port is closed");
    close();
}

int SerialPort::read(char* buffer, int size, int waitMs) {
    (void)waitMs; // bytes that are waiting are read at once; nothing is left pending
    if (fd_ < 0 || buffer == nullptr || size <= 0)
        return 0;
    buffer[0] = 0;
    const int got = readSome(buffer, size - 1);
    buffer[got] = 0;
    return got;
}

int SerialPort::readSome(char* buffer, int capacity) {
    const int fd = fd_;
    if (fd < 0 || buffer == nullptr || capacity <= 0)
        return 0;
    if (takeLineError())
        errorLatched_ = true;
    if (errorLatched_.exchange(false)) {
        // What came with a line error cannot be trusted, nor can the bytes around it.
        ::tcflush(fd, TCIFLUSH);
        qCDebug(lcLink, "serial port %d: line error, input discarded", portNumber_);
        return 0;
    }
    const int waiting = bytesWaiting();
    if (waiting == 0) {
        if (hungUp(fd))
            hangUp(portName_ + " hung up (the device or the other side went away)");
        return 0;
    }
    const int wanted = std::min(waiting, capacity);
    const ssize_t got = ::read(fd, buffer, static_cast<std::size_t>(wanted));
    if (got <= 0) {
        const int code = errno;
        if (got < 0 && code != EAGAIN && code != EINTR)
            hangUp(failure("could not read from " + portName_, code));
        return 0;
    }
    return static_cast<int>(got);
}

int SerialPort::write(const char* bytes, int length) {
    const int fd = fd_;
    if (fd < 0 || bytes == nullptr || length <= 0)
        return 0;
    if (takeLineError())
        errorLatched_ = true; // the input is discarded by the next read
    if (errorLatched_)
        ::tcflush(fd, TCOFLUSH);
    const ssize_t written = ::write(fd, bytes, static_cast<std::size_t>(length));
    if (written < 0 && errno != EAGAIN && errno != EINTR) {
        // A line that went away (EIO on a hung-up terminal) is closed as a failed read closes it,
        // so that a writer that never reads (the LED board) notices it too.
        const int code = errno;
        hangUp(failure("could not write to " + portName_, code));
        return 0;
    }
    return written > 0 ? static_cast<int>(written) : 0;
}

bool SerialPort::waitForData(int waitMs) const { return waitReadable(fd_, waitMs); }

void SerialPort::close() {
    stopMonitor(100);
    const int fd = fd_.exchange(-1);
    if (fd < 0)
        return;
    // Give up the exclusive claim explicitly, so that a reopen of the same line is not refused
    // while another descriptor of it is still open.
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
}

void SerialPort::setNotify(std::function<void(int)> notify, int threshold) {
    notify_ = std::move(notify);
    notifyThreshold_ = threshold;
}

void SerialPort::onReceive() {
    if (notify_)
        notify_(portNumber_);
}

void SerialPort::startMonitor() {
    stopMonitor(100);
    if (wakeFd_ < 0)
        return;
    monitorRunning_ = true;
    monitor_ = std::thread([this] { monitorLoop(); });
}

void SerialPort::stopMonitor(int waitMs) {
    (void)waitMs; // the loop wakes on the event at once; it is always joined
    monitorRunning_ = false;
    if (!monitor_.joinable())
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
    monitor_.join();
    std::uint64_t drained = 0;
    [[maybe_unused]] const ssize_t m = ::read(wakeFd_, &drained, sizeof drained);
}

void SerialPort::monitorLoop() {
    int lastWaiting = 0;
    while (monitorRunning_ && isOpen()) {
        pollfd wake{wakeFd_, POLLIN, 0};
        ::poll(&wake, 1, kMonitorTickMs);
        if (!monitorRunning_)
            break;
        if (lineErrorCountersChanged())
            errorLatched_ = true;
        const int waiting = bytesWaiting();
        if (waiting > lastWaiting && waiting > notifyThreshold_)
            onReceive();
        lastWaiting = waiting;
    }
}

} // namespace devices::link
