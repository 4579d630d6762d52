/*
 * Receives the RSL 430's datagrams on a bound UDP port and signals how far away the nearest object
 * is. After bindLocalPort(), readyRead drives socketReadyRead(), which empties the queue through
 * processDatagram(); there the assembler pairs the parts, and a completed scan goes to the
 * observer and then to isObjectIn(). The object test needs a background from buildBackground();
 * without one a completed scan emits Scanning(0). Building and testing share window_, which the
 * range and rotation setters change.
 */
#include "devices/rsl/RSL430Socket.h"

#include "platform/Logging.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTextStream>
#include <QUdpSocket>

using devices::rsl::RslScanAssembler;

namespace {
const devices::scanner::FrontModelParameters& kModel =
    devices::scanner::frontModelParameters(engine::FrontModel::Rsl430);
// processDatagram() hands the observer the first kScanValues readings; this ties that number to
// the point count in the model's parameters.
static_assert(devices::scanner::frontModelParameters(engine::FrontModel::Rsl430).points == devices::rsl::kScanValues);
} // namespace

// Only stores the port and wires the signals. Nothing is received until bindLocalPort() binds,
// using its own port argument, which replaces port_ even when the bind fails.
RSL430Socket::RSL430Socket(int port, int rangeEnd, QObject* parent)
    : QObject(parent), socket_(new QUdpSocket(this)), port_(port), window_{0, rangeEnd, 0} {
    connect(socket_, &QUdpSocket::connected, this, &RSL430Socket::socketConnected);
    connect(socket_, &QUdpSocket::disconnected, this, &RSL430Socket::socketConnectionClosed);
    connect(socket_, &QUdpSocket::readyRead, this, &RSL430Socket::socketReadyRead);
    connect(socket_, &QUdpSocket::errorOccurred, this, &RSL430Socket::socketError);
}

RSL430Socket::~RSL430Socket() { socket_->close(); }

bool RSL430Socket::isBound() const { return socket_->state() == QAbstractSocket::BoundState; }

quint16 RSL430Socket::localPort() const { return socket_->localPort(); }

bool RSL430Socket::bindLocalPort(QString ip, int port) {
    qCInfo(lcRsl) << "trying to connect to server";
    port_ = port;
    if (!socket_->bind(QHostAddress(ip), static_cast<quint16>(port))) {
        qCWarning(lcRsl).noquote() << QString("cannot bind %1:%2 for the RSL 430's datagrams: %3")
                                          .arg(ip)
                                          .arg(port)
                                          .arg(socket_->errorString());
        return false;
    }
    return true;
}

int RSL430Socket::socketConnected() {
    qCInfo(lcRsl).nospace() << "we are connected to the server " << socket_->peerName() << " at the port "
                            << socket_->peerPort() << " via the socket " << socket_->socketDescriptor();
    return 1;
}

void RSL430Socket::socketReadyRead() {
    // QUdpSocket does not emit readyRead again while a datagram is left unread, so the queue is
    // emptied before returning.
    while (socket_->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_->receiveDatagram();
        const QByteArray bytes = datagram.data();
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
        if (!processDatagram({data, static_cast<std::size_t>(bytes.size())})) {
            // What is still queued belongs to the same badly set-up stream; it goes too, so the
            // next notification starts with fresh datagrams.
            int dropped = 0;
            while (socket_->hasPendingDatagrams()) {
                socket_->receiveDatagram();
                ++dropped;
            }
            if (dropped > 0)
                qCDebug(lcRsl) << dropped << "datagrams dropped after a setting error";
            return;
        }
    }
}

// True means the caller may read on, and that includes malformed, ignored and stale datagrams.
// Only a setting error gives false, which makes socketReadyRead() discard the rest of the queue.
bool RSL430Socket::processDatagram(std::span<const std::uint8_t> datagram) {
    switch (assembler_.add(datagram)) {
    case RslScanAssembler::Outcome::Malformed:
        qCDebug(lcRsl).noquote() << QString::fromStdString(assembler_.lastError());
        return true;
    case RslScanAssembler::Outcome::SettingError:
        qCWarning(lcRsl).noquote() << QString::fromStdString(assembler_.lastError());
        emit SettingError(assembler_.settingErrorCode());
        return false;
    case RslScanAssembler::Outcome::Ignored:
    case RslScanAssembler::Outcome::Stale:
    case RslScanAssembler::Outcome::Started:
        return true;
    case RslScanAssembler::Outcome::Completed:
        break;
    }
    if (observer_)
        observer_(assembler_.lastScanNumber(), assembler_.values().first(devices::rsl::kScanValues));
    if (isObjectIn(kMinimumObjectPoints)) {
        qCDebug(lcRsl) << "object in" << objectDistance_;
        // Scanning(0) tells listeners the lane is empty, so an object whose distance truncates to
        // 0 emits nothing for this scan.
        if (objectDistance_ > 0)
            emit Scanning(objectDistance_);
    } else {
        emit Scanning(0);
    }
    return true;
}

void RSL430Socket::closeSocket() { socket_->close(); }

void RSL430Socket::sendToServer(QString data) {
    {
        // Serialises callers, so that one line is written and flushed before the next begins.
        std::lock_guard lock(sendMutex_);
        QTextStream out(socket_);
        out << data << '\n';
        out.flush();
    }
    qCDebug(lcRsl).noquote() << "data sent to server: " + data;
}

bool RSL430Socket::buildBackground(int x, int y) {
    background_.clear();
    // Undoes an earlier setRangeStart(), so that background_[i] belongs to reading i.
    window_.rangeStart = 0;
    background_ = devices::scanner::buildBackground(devices::scanner::rslAngleTables(), window_,
                                                    kModel.backgroundPoints, x, y);
    for (std::size_t j = 0; j < background_.size(); ++j)
        qCDebug(lcRsl).noquote() << QString::asprintf("BackgroundDatas[%d]:%d", static_cast<int>(j), background_[j]);
    if (background_.empty())
        qCWarning(lcRsl) << "no background: FrontX" << x << "and FrontY" << y << "must both be positive";
    return !background_.empty();
}

void RSL430Socket::setRangeStart(int i) { window_.rangeStart = i; }
// The end is exclusive: 900 makes beam 899 the last one tested. The background does not depend on
// it, so no rebuild is needed.
void RSL430Socket::setRangeEnd(int i) { window_.rangeEnd = i; }
// Rotation shifts the angle table entry in both the background and the object test. The test uses
// a new value at once, while background_ keeps the old one until buildBackground() runs again.
void RSL430Socket::setScannerRotate(int i) { window_.rotation = i; }

bool RSL430Socket::isObjectIn(int count) {
    if (background_.empty())
        return false;
    const devices::scanner::BeamDetection test = devices::scanner::detectObject(
        devices::scanner::rslAngleTables(), window_, assembler_.values(), background_, count);
    if (!test.found)
        return false;
    // Left alone when nothing is found, so it is current only after a true return.
    objectDistance_ = test.nearest;
    return true;
}

void RSL430Socket::socketConnectionClosed() { qCInfo(lcRsl) << "the connection was closed"; }

void RSL430Socket::socketError(QAbstractSocket::SocketError e) {
    qCWarning(lcRsl).noquote() << QString::asprintf("socket error number %d", static_cast<int>(e));
}
