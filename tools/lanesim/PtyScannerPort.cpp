#include "tools/lanesim/PtyScannerPort.h"

#include "platform/Logging.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace lanesim {
namespace {

// Output the station has not read; beyond it a scan's telegram is dropped (see TcpScannerPort).
constexpr std::size_t kMaxPending = 64 * 1024; // bytes

QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

PtyScannerPort::PtyScannerPort(ScannerId id, TelegramFormat format, QObject* parent)
    : ScannerPort(id, format, parent) {}

PtyScannerPort::~PtyScannerPort() {
    blockSignals(true);
    close();
}

bool PtyScannerPort::open(QString* error) {
    auto fail = [&](const char* what) {
        if (error)
            *error = QStringLiteral("%1 scanner pseudo-terminal: ")
                         .arg(QLatin1String(scannerName(id()).data())) +
                     systemError(what);
        close();
        return false;
    };
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0)
        return fail("posix_openpt");
    if (grantpt(master_) != 0 || unlockpt(master_) != 0)
        return fail("grantpt/unlockpt");
    char path[128];
    if (ptsname_r(master_, path, sizeof path) != 0)
        return fail("ptsname_r");
    slavePath_ = QString::fromLocal8Bit(path);
    slave_ = ::open(path, O_RDWR | O_NOCTTY);
    if (slave_ < 0)
        return fail("open slave");
    // A raw line: telegrams are binary-framed, no line editing, echo or CR/LF translation.
    termios settings{};
    if (tcgetattr(slave_, &settings) != 0)
        return fail("tcgetattr");
    cfmakeraw(&settings);
    if (tcsetattr(slave_, TCSANOW, &settings) != 0)
        return fail("tcsetattr");
    const int flags = fcntl(master_, F_GETFL);
    if (flags < 0 || fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0)
        return fail("fcntl O_NONBLOCK");

    readNotifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(readNotifier_.get(), &QSocketNotifier::activated, this, &PtyScannerPort::readable);
    writeNotifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Write);
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_.get(), &QSocketNotifier::activated, this, &PtyScannerPort::flush);
    beginSession();
    return true;
}

void PtyScannerPort::close() {
    readNotifier_.reset();
    writeNotifier_.reset();
    pending_.clear();
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    slave_ = master_ = -1;
    endSession();
}

void PtyScannerPort::readable() {
    char buffer[4096];
    // A few buffers per notification; whatever is left raises the next one.
    for (int reads = 0; reads < 16; ++reads) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0)
            received(std::string_view(buffer, static_cast<std::size_t>(n)));
        if (n == static_cast<ssize_t>(sizeof buffer))
            continue;
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            qCWarning(lcLaneSim) << scannerName(id()).data()
                                 << "scanner pseudo-terminal:" << systemError("read");
            readNotifier_->setEnabled(false);
        }
        return;
    }
}

bool PtyScannerPort::send(const std::string& bytes) {
    if (master_ < 0 || pending_.size() + bytes.size() > kMaxPending)
        return false;
    pending_ += bytes;
    flush();
    return true;
}

void PtyScannerPort::flush() {
    while (!pending_.empty()) {
        const ssize_t n = ::write(master_, pending_.data(), pending_.size());
        if (n > 0) {
            pending_.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            qCWarning(lcLaneSim) << scannerName(id()).data()
                                 << "scanner pseudo-terminal:" << systemError("write");
            pending_.clear();
        }
        break; // full: the rest goes when the terminal is writable again
    }
    if (writeNotifier_)
        writeNotifier_->setEnabled(!pending_.empty());
}

} // namespace lanesim
