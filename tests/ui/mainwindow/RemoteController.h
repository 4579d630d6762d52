#pragma once

// The controlling host's end of a window's UDP link in a test: it receives the status
// datagrams on a port of its own and sends commands from 127.0.0.1 (or another sender).

#include "station/remote/RemoteDatagrams.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QSettings>
#include <QTest>
#include <QUdpSocket>

#include <optional>
#include <utility>

namespace fixture {

// A UDP port free on loopback right now.
inline quint16 freeUdpPort() {
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// Two UDP ports free on loopback right now and different from each other: both probes stay
// bound until both ports are known (two calls of freeUdpPort() may be given the same port).
inline std::pair<quint16, quint16> twoFreeUdpPorts() {
    QUdpSocket first, second;
    first.bind(QHostAddress::LocalHost, 0);
    second.bind(QHostAddress::LocalHost, 0);
    return {first.localPort(), second.localPort()};
}

class RemoteController {
public:
    RemoteController() { socket_.bind(QHostAddress::LocalHost, 0); }

    // Points a station's settings at this controller, with the station on a free port.
    void configure(QSettings& store) {
        stationPort_ = freeUdpPort();
        store.setValue("V1.0/LocalIP", "127.0.0.1");
        store.setValue("V1.0/LocalPort", stationPort_);
        store.setValue("V1.0/ServerIP", "127.0.0.1");
        store.setValue("V1.0/ServerPort", socket_.localPort());
    }
    void send(const QByteArray& bytes) {
        socket_.writeDatagram(bytes, QHostAddress::LocalHost, stationPort_);
    }
    void send(int code) { send(station::remote::encodeCommand(code)); }
    // The same bytes from another address than the controlling host's.
    void sendFrom(const char* address, const QByteArray& bytes) {
        QUdpSocket other;
        other.bind(QHostAddress(QString::fromLatin1(address)), 0);
        other.writeDatagram(bytes, QHostAddress::LocalHost, stationPort_);
    }

    // Every datagram that arrived until now; the last status datagram among them is kept.
    int drain() {
        int count = 0;
        while (readOne())
            ++count;
        return count;
    }
    // Waits (running the event loop) for a status datagram that satisfies the condition; each
    // one is looked at, so a state that lasts a single datagram is seen.
    template <typename Condition> std::optional<station::remote::StatusDatagram> waitFor(Condition c, int timeoutMs) {
        std::optional<station::remote::StatusDatagram> met;
        (void)QTest::qWaitFor(
            [&] {
                while (readOne()) {
                    if (last_ && c(*last_)) {
                        met = last_;
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return met;
    }
    // The next status datagram (waiting at most timeoutMs).
    std::optional<station::remote::StatusDatagram> next(int timeoutMs = 2000) {
        drain();
        return waitFor([](const auto&) { return true; }, timeoutMs);
    }
    const QByteArray& lastBytes() const { return lastBytes_; }
    // The sizes of every datagram received.
    const QList<int>& sizes() const { return sizes_; }

private:
    bool readOne() {
        if (!socket_.hasPendingDatagrams())
            return false;
        const QByteArray bytes = socket_.receiveDatagram().data();
        sizes_.append(static_cast<int>(bytes.size()));
        if (auto status = station::remote::decodeStatus(bytes)) {
            last_ = status;
            lastBytes_ = bytes;
        }
        return true;
    }

    QUdpSocket socket_;
    quint16 stationPort_ = 0;
    std::optional<station::remote::StatusDatagram> last_;
    QByteArray lastBytes_;
    QList<int> sizes_;
};

} // namespace fixture
