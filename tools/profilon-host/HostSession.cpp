/*
 * Speaks the controlling host's side of the station's UDP link over one socket: commands leave as
 * single datagrams, and statuses are decoded as they are read. All reading goes through next;
 * until and after call it repeatedly, so a status they take is gone for later calls. The socket
 * has to be bound before statuses can arrive, and the reading calls block the thread for up to
 * their time-outs.
 */
#include "tools/profilon-host/HostSession.h"

#include <QElapsedTimer>
#include <QJsonValue>
#include <QNetworkDatagram>

namespace host {

QJsonObject statusJson(const station::remote::StatusDatagram& status) {
    QJsonObject o;
    o[QStringLiteral("state")] = status.engineState;
    o[QStringLiteral("status")] = status.statusCode;
    o[QStringLiteral("serial")] = status.serialNumber;
    const auto& names = station::remote::measuredNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        o[QString::fromLatin1(names[i])] = static_cast<int>(status.measured[i]);
    return o;
}

HostSession::HostSession(QHostAddress station, quint16 stationPort)
    : station_(std::move(station)), stationPort_(stationPort) {}

bool HostSession::bind(const QHostAddress& address, quint16 port, QString* error) {
    if (socket_.bind(address, port))
        return true;
    if (error)
        *error = socket_.errorString();
    return false;
}

bool HostSession::send(const QByteArray& command) {
    return socket_.writeDatagram(command, station_, stationPort_) == command.size();
}

std::optional<station::remote::StatusDatagram> HostSession::next(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Empties the queue before looking at the clock, so a time-out of 0 still returns a status
        // that is already waiting.
        while (socket_.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket_.receiveDatagram();
            if (auto status = station::remote::decodeStatus(datagram.data()))
                return status;
        }
        // The rest is worked out anew after each wake-up, so skipped datagrams do not prolong the
        // wait.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || !socket_.waitForReadyRead(static_cast<int>(left)))
            return std::nullopt;
    }
}

std::optional<station::remote::StatusDatagram>
HostSession::until(const std::function<bool(const station::remote::StatusDatagram&)>& condition,
                   int timeoutMs, bool* met) {
    QElapsedTimer clock;
    clock.start();
    std::optional<station::remote::StatusDatagram> last;
    *met = false;
    while (clock.elapsed() < timeoutMs) {
        auto status = next(static_cast<int>(timeoutMs - clock.elapsed()));
        if (!status)
            break;
        last = status;
        if (condition(*status)) {
            *met = true;
            break;
        }
    }
    return last;
}

std::optional<station::remote::StatusDatagram> HostSession::after(int settleMs, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // What waited already was sent before the command could have been handled.
    std::optional<station::remote::StatusDatagram> last;
    while (clock.elapsed() < settleMs) {
        if (auto status = next(static_cast<int>(settleMs - clock.elapsed())))
            last = status;
    }
    // In all this can take settleMs + timeoutMs. When nothing comes after the settling time, the
    // last status read during it is returned instead.
    if (auto status = next(timeoutMs))
        return status;
    return last;
}

} // namespace host
