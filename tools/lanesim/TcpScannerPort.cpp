/*
 * A listening server hands each new connection to accept(), which makes it the current station and
 * starts a session; its bytes go to received(), and telegrams leave through send(). Replacement,
 * disconnection, a link fault and closing all end in dropStation(), so a session is ended in one
 * place.
 */
#include "tools/lanesim/TcpScannerPort.h"

#include "platform/Logging.h"

#include <QHostAddress>

namespace lanesim {
namespace {
// Output a station has not read yet; beyond this a scan's telegram is dropped rather than
// queued without bound (a stalled reader would otherwise grow the simulator's memory forever).
constexpr qint64 kMaxBacklog = 1 << 20; // bytes
} // namespace

TcpScannerPort::TcpScannerPort(ScannerId id, TelegramFormat format, QObject* parent)
    : ScannerPort(id, format, parent) {
    connect(&server_, &QTcpServer::newConnection, this, &TcpScannerPort::accept);
}

TcpScannerPort::~TcpScannerPort() {
    // Whoever listens to the signals may already be half destroyed.
    blockSignals(true);
    close();
}

bool TcpScannerPort::listen(const QString& address, quint16 port, QString* error) {
    if (server_.listen(QHostAddress(address), port)) {
        // The address and the port actually bound are kept, because setFault() must reopen the
        // same one even when port 0 was asked for.
        address_ = address;
        port_ = server_.serverPort();
        return true;
    }
    if (error)
        *error = QStringLiteral("cannot listen on %1:%2 for the %3 scanner: %4")
                     .arg(address)
                     .arg(port)
                     .arg(QLatin1String(scannerName(id()).data()))
                     .arg(server_.errorString());
    return false;
}

void TcpScannerPort::close() {
    server_.close();
    dropStation();
}

QString TcpScannerPort::where() const {
    if (!server_.isListening()) // cut by the control channel: where it will be again
        return address_ + ':' + QString::number(port_);
    return server_.serverAddress().toString() + ':' + QString::number(server_.serverPort());
}

// Leaving Down needs the port back first. If it cannot be bound again, the stored fault stays Down
// and the caller gets false, so a later call can retry.
bool TcpScannerPort::setFault(LinkFault fault) {
    const LinkFault before = this->fault();
    if (fault == LinkFault::Down) {
        server_.close();
        dropStation();
    } else if (before == LinkFault::Down && !server_.isListening() &&
               !server_.listen(QHostAddress(address_), port_)) {
        qCWarning(lcLaneSim).noquote() << scannerName(id()).data() << "scanner: cannot listen again on"
                                       << where() << ":" << server_.errorString();
        return false;
    }
    storeFault(fault);
    return true;
}

void TcpScannerPort::accept() {
    // Bounded by the server's pending queue.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // The old session ends before the new one begins, so listeners see stationDisconnected
        // before the next stationConnected.
        dropStation();
        station_ = socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            const QByteArray bytes = socket->readAll();
            received(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Only the current station may end the session; a late signal from a replaced socket
            // must not.
            if (socket == station_)
                dropStation();
        });
        beginSession();
        qCDebug(lcLaneSim) << scannerName(id()).data() << "scanner: station connected from"
                           << socket->peerAddress().toString() << socket->peerPort();
        emit stationConnected();
    }
}

// Does nothing without a station, so repeated calls emit stationDisconnected only once.
void TcpScannerPort::dropStation() {
    if (!station_)
        return;
    QTcpSocket* socket = station_;
    // Cleared and disconnected before abort(), which can itself emit disconnected and would
    // otherwise lead back here.
    station_ = nullptr;
    socket->disconnect(this);
    socket->abort();
    // Deferred because this may run inside one of the socket's own signals.
    socket->deleteLater();
    endSession();
    emit stationDisconnected();
}

// The backlog is tested before writing, so it can exceed the limit by one telegram. False means
// the bytes were not fully accepted for sending.
bool TcpScannerPort::send(const std::string& bytes) {
    if (!station_ || station_->state() != QAbstractSocket::ConnectedState ||
        station_->bytesToWrite() > kMaxBacklog)
        return false;
    return station_->write(bytes.data(), static_cast<qint64>(bytes.size())) ==
           static_cast<qint64>(bytes.size());
}

} // namespace lanesim
