/*
 * Carries the front scanner's scans to the station over TCP or UDP. The TCP port serves one
 * station at a time: accept pairs its socket with a new session, received bytes go through that
 * session, and sendScan writes whatever telegram the session makes of a scan. The UDP port has no
 * session; open must succeed first to set the destination, and each scan then goes out as numbered
 * datagrams.
 */
#include "tools/lanesim/FrontSensorPorts.h"

#include "tools/lanesim/RslWire.h"

#include <QHostAddress>

namespace lanesim {

namespace {
constexpr qint64 kMaxBacklog = 1 << 20; // bytes a station has not read; beyond it scans are dropped
}

SickTcpPort::SickTcpPort(SickSessionSetup setup, QObject* parent) : FrontSensorPort(parent), setup_(std::move(setup)) {
    connect(&server_, &QTcpServer::newConnection, this, &SickTcpPort::accept);
}

// Signals are blocked first so that dropStation does not report a disconnection from a
// half-destroyed object.
SickTcpPort::~SickTcpPort() {
    blockSignals(true);
    server_.close();
    dropStation();
}

bool SickTcpPort::listen(const QString& address, quint16 port, QString* error) {
    if (server_.listen(QHostAddress(address), port))
        return true;
    if (error)
        *error = QStringLiteral("cannot listen on %1:%2 for the SICK front scanner: %3")
                     .arg(address)
                     .arg(port)
                     .arg(server_.errorString());
    return false;
}

QString SickTcpPort::where() const {
    return server_.serverAddress().toString() + ':' + QString::number(server_.serverPort());
}

void SickTcpPort::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // The newest connection wins: the previous station is dropped, and reported as gone,
        // before the new one is announced. The fresh session carries over no subscription.
        dropStation();
        station_ = socket;
        session_.emplace(setup_);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (socket != station_ || !session_)
                return;
            const QByteArray bytes = socket->readAll();
            // Comparing the state before and after makes streamingStarted fire only on the change
            // to subscribed. The answers are written first, so they precede any scan a slot sends
            // in response.
            const bool was = session_->subscribed();
            const std::string answers =
                session_->receive(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            socket->write(answers.data(), static_cast<qint64>(answers.size()));
            if (!was && session_->subscribed())
                emit streamingStarted();
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (socket == station_)
                dropStation();
        });
        emit stationConnected();
    }
}

void SickTcpPort::dropStation() {
    if (!station_)
        return;
    QTcpSocket* socket = station_;
    station_ = nullptr;
    session_.reset();
    // Unhooking this object before abort keeps the socket's disconnected signal from coming back
    // in here. Deletion is deferred because the call may come from one of the socket's own
    // signals.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    emit stationDisconnected();
}

void SickTcpPort::sendScan(std::span<const std::uint16_t> readings, std::uint32_t encoder) {
    if (!session_ || !station_)
        return;
    const std::string telegram = session_->scan(readings, encoder);
    // A slow station loses whole telegrams, never parts of one, so the byte stream stays intact;
    // dropped ones are not counted.
    if (telegram.empty() || station_->state() != QAbstractSocket::ConnectedState ||
        station_->bytesToWrite() > kMaxBacklog)
        return;
    station_->write(telegram.data(), static_cast<qint64>(telegram.size()));
    ++telegrams_;
}

bool RslUdpPort::open(const QString& stationAddress, quint16 stationPort, QString* error) {
    if (stationPort == 0) {
        if (error)
            *error = QStringLiteral("the RSL 430 sends to the station's fixed port: TCP/FrontPort must not be 0");
        return false;
    }
    if (!socket_.bind(QHostAddress(QHostAddress::LocalHost), 0)) {
        if (error)
            *error = QStringLiteral("cannot open a UDP socket for the RSL 430: %1").arg(socket_.errorString());
        return false;
    }
    address_ = stationAddress;
    port_ = stationPort;
    return true;
}

QString RslUdpPort::where() const { return "udp:" + address_ + ':' + QString::number(port_); }

void RslUdpPort::sendScan(std::span<const std::uint16_t> readings, std::uint32_t encoder) {
    (void)encoder; // the RSL 430 has no encoder input
    // All datagrams of one scan are made with the same number, starting at 1, and the number
    // advances even when sending fails. telegrams_ counts datagrams sent, not scans.
    for (const std::string& d : rslwire::scanDatagrams(++scanNumber_, readings))
        if (socket_.writeDatagram(d.data(), static_cast<qint64>(d.size()), QHostAddress(address_), port_) > 0)
            ++telegrams_;
}

} // namespace lanesim
