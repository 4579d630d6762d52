/*
 * Runs a serial line over a pseudo-terminal pair and keeps both ends open. A read notifier on the
 * non-blocking master turns incoming bytes into received signals; send() queues outgoing bytes in
 * pending_, which flush() empties at once or, when the terminal is full, later from the write
 * notifier. A failed open() cleans up through close().
 */
#include "tools/lanesim/PtyLine.h"

#include "platform/Logging.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace lanesim {
namespace {

QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

PtyLine::PtyLine(QString name, std::size_t maxPending, QObject* parent)
    : QObject(parent), name_(std::move(name)), maxPending_(maxPending) {}

PtyLine::~PtyLine() {
    blockSignals(true);
    close();
}

bool PtyLine::open(QString* error) {
    // The message is built before close() runs, as the system calls in there may change errno.
    auto fail = [&](const char* what) {
        if (error)
            *error = name_ + QStringLiteral(" pseudo-terminal: ") + systemError(what);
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
    // While this end stays open, a station closing its own end does not make reads on the master
    // fail, which would turn the read notifier off.
    slave_ = ::open(path, O_RDWR | O_NOCTTY);
    if (slave_ < 0)
        return fail("open slave");
    termios settings{};
    if (tcgetattr(slave_, &settings) != 0)
        return fail("tcgetattr");
    // Raw mode turns off echo and newline translation; with echo on, bytes sent to the station
    // would come back as received ones.
    cfmakeraw(&settings);
    if (tcsetattr(slave_, TCSANOW, &settings) != 0)
        return fail("tcsetattr");
    const int flags = fcntl(master_, F_GETFL);
    if (flags < 0 || fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0)
        return fail("fcntl O_NONBLOCK");
    readNotifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(readNotifier_.get(), &QSocketNotifier::activated, this, &PtyLine::readable);
    writeNotifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Write);
    // An idle terminal is writable all the time and would keep firing this notifier, so flush()
    // enables it only while bytes wait.
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_.get(), &QSocketNotifier::activated, this, &PtyLine::flush);
    if (!linkPath_.isEmpty()) {
        // Made beside its place and renamed over it, so the name never points nowhere.
        const QByteArray link = QFile::encodeName(linkPath_);
        const QByteArray made = link + ".new";
        ::unlink(made.constData());
        if (::symlink(path, made.constData()) != 0 || ::rename(made.constData(), link.constData()) != 0)
            return fail("symlink");
    }
    return true;
}

// Can be called repeatedly. The notifiers go before the descriptor they watch, and the link is
// removed only while the master is open.
void PtyLine::close() {
    readNotifier_.reset();
    writeNotifier_.reset();
    pending_.clear();
    if (!linkPath_.isEmpty() && master_ >= 0)
        ::unlink(QFile::encodeName(linkPath_).constData());
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    slave_ = master_ = -1;
}

void PtyLine::readable() {
    char buffer[4096];
    // At most 16 * 4096 = 65536 bytes are taken per activation, so a busy line cannot hold up the
    // event loop; the notifier fires again for the rest.
    for (int reads = 0; reads < 16; ++reads) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0)
            emit received(QByteArray(buffer, static_cast<qsizetype>(n)));
        if (n == static_cast<ssize_t>(sizeof buffer))
            continue;
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            qCWarning(lcLaneSim) << name_ << "pseudo-terminal:" << systemError("read");
            readNotifier_->setEnabled(false);
        }
        return;
    }
}

bool PtyLine::send(std::string_view bytes) {
    // All or nothing: with a limit of 512 and 500 bytes waiting, 12 more fit but 20 are refused
    // whole. dropped_ counts refused calls, not bytes.
    if (master_ < 0 || pending_.size() + bytes.size() > maxPending_) {
        ++dropped_;
        return false;
    }
    pending_ += bytes;
    flush();
    return true;
}

void PtyLine::flush() {
    while (!pending_.empty()) {
        const ssize_t n = ::write(master_, pending_.data(), pending_.size());
        if (n > 0) {
            pending_.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN keeps the rest in pending_ for the write notifier; another error discards it.
        if (n < 0 && errno != EAGAIN) {
            qCWarning(lcLaneSim) << name_ << "pseudo-terminal:" << systemError("write");
            pending_.clear();
        }
        break;
    }
    if (writeNotifier_)
        writeNotifier_->setEnabled(!pending_.empty());
}

} // namespace lanesim
