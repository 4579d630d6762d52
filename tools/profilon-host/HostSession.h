#pragma once

#include "station/remote/RemoteDatagrams.h"

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QUdpSocket>

#include <functional>
#include <optional>

namespace host {

// One status datagram as a JSON object: state, status, serial and the thirteen values by name.
QJsonObject statusJson(const station::remote::StatusDatagram& status);

// The controlling host's socket: it receives the station's status datagrams and sends the
// commands from the same address, the one the station takes commands from ("V1.0/ServerIP").
class HostSession {
public:
    HostSession(QHostAddress station, quint16 stationPort);

    // Binds the address and port the station sends its status to (port 0: commands only).
    bool bind(const QHostAddress& address, quint16 port, QString* error);
    bool send(const QByteArray& command);

    // The next status datagram within timeoutMs (other datagrams are skipped).
    std::optional<station::remote::StatusDatagram> next(int timeoutMs);
    // Status datagrams until one satisfies the condition, within timeoutMs; the last one read
    // either way (nothing when none came at all).
    std::optional<station::remote::StatusDatagram>
    until(const std::function<bool(const station::remote::StatusDatagram&)>& condition, int timeoutMs,
          bool* met);
    // The first status sent after settleMs from now: the station handles a command before its
    // next snapshot, so by then the command's outcome is in it.
    std::optional<station::remote::StatusDatagram> after(int settleMs, int timeoutMs);

private:
    QHostAddress station_;
    quint16 stationPort_;
    QUdpSocket socket_;
};

} // namespace host
