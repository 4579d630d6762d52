#include "devices/link/SerialPort.h"

#include "devices/link/PollWait.h"
#include "devices/link/TermiosSpeed.h"

#include "platform/Logging.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace devices::link {

namespace {

bool wouldBlock(int code) { return code == EAGAIN || code == EWOULDBLOCK || code == EINTR; }

} // namespace

SerialPort::~SerialPort() { close(); }

void SerialPort::setPortName(const std::string& name) { portName_ = name; }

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
            return "/dev/ttyS" + std::to_string(n - 1);
    }
    return portName;
}

void SerialPort::close() {
    if (fd_ < 0)
        return;
    // Give up the exclusive claim explicitly: while another descriptor keeps the line open the
    // kernel would otherwise keep refusing our own next open.
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
}

void SerialPort::open() {
    close();
    error_.clear();
    const std::string path = devicePath(portName_);
    // Every failure leaves the handle invalid; the owner sees it through isOpen() and reads the
    // reason from lastError(). One log line per failure. The arguments allocate nothing, so errno
    // is still the failed call's when it is read.
    auto fail = [&](const char* what, const char* why) {
        error_ = std::string(what) + " " + path + ": " + why;
        qCWarning(lcLink, "%s", error_.c_str());
        close();
    };
    auto failErrno = [&](const char* what) { fail(what, std::strerror(errno)); };

    const speed_t speed = termiosSpeed(baud_);
    if (speed == B0)
        return fail("could not open", ("unsupported baud rate " + std::to_string(baud_)).c_str());

    // Non-blocking, so that neither the open (modem lines) nor any later read or write waits.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return failErrno("could not open");
    // The port belongs to this link alone, as the scanner's own link opens it exclusively.
    if (::ioctl(fd_, TIOCEXCL) != 0)
        return failErrno("could not get exclusive use of");

    termios line{};
    if (::tcgetattr(fd_, &line) != 0)
        return failErrno("could not read the line settings of");
    // Raw bytes, 8N1, no flow control of either kind, modem lines ignored, receiver on.
    ::cfmakeraw(&line);
    line.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    line.c_cflag |= CS8 | CLOCAL | CREAD;
    // A read returns at once with whatever is buffered.
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    if (::cfsetispeed(&line, speed) != 0 || ::cfsetospeed(&line, speed) != 0 ||
        ::tcsetattr(fd_, TCSANOW, &line) != 0)
        return failErrno("could not apply raw 8N1 line settings to");
    if (::tcflush(fd_, TCIOFLUSH) != 0)
        return failErrno("could not discard the queues of");
}

// Errors other than "try again" mean the line is gone for good: with CLOCAL set there is no
// carrier hang-up, so EIO comes from a removed adapter or from a pseudo-terminal whose other
// side has closed (a new one would be a different device). Such a line is closed, so isOpen()
// tells the owner to reconnect, as the Connection contract asks.
int SerialPort::write(const char* bytes, int length) {
    if (fd_ < 0)
        return -1;
    if (length <= 0)
        return 0;
    const ssize_t written = ::write(fd_, bytes, static_cast<std::size_t>(length));
    if (written >= 0)
        return static_cast<int>(written);
    const int code = errno;
    if (wouldBlock(code))
        return 0;
    error_ = "could not write to " + devicePath(portName_) + ": " + std::strerror(code);
    qCWarning(lcLink, "%s", error_.c_str());
    close();
    return -1;
}

int SerialPort::read(char* buffer, int capacity) {
    if (fd_ < 0)
        return -1;
    if (capacity <= 0)
        return 0;
    const ssize_t got = ::read(fd_, buffer, static_cast<std::size_t>(capacity));
    if (got > 0)
        return static_cast<int>(got);
    const int code = got < 0 ? errno : 0;
    if (got < 0 && !wouldBlock(code)) {
        error_ = "could not read from " + devicePath(portName_) + ": " + std::strerror(code);
        qCWarning(lcLink, "%s", error_.c_str());
        close();
        return -1;
    }
    // With VMIN = VTIME = 0 an empty read means nothing is waiting, except on a line that was
    // hung up (the adapter removed, the pseudo-terminal's other side closed), which reads empty
    // for ever; poll tells the two apart. Like a TCP peer closing: 0, and the line is closed.
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR)) != 0) {
        error_ = devicePath(portName_) + " hung up: the device or the other side went away";
        qCWarning(lcLink, "%s", error_.c_str());
        close();
    }
    return 0;
}

bool SerialPort::waitForData(int timeoutMs) { return waitReadable(fd_, timeoutMs); }

} // namespace devices::link
