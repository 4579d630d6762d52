#pragma once

#include "devices/link/UdpSocket.h"
#include "station/remote/RemoteDatagrams.h"
#include "station/remote/SenderFilter.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

class QSocketNotifier;

namespace ui::remote {

// The controlling host's datagrams are the station's own protocol (station/remote/).
using station::remote::RemoteCommand;
using station::remote::StationSnapshot;
using station::remote::SenderFilter;

// The station's side of the controlling host's link, on the GUI thread: commands read as they
// arrive and handed on one after another, each run to completion before the next is read; a
// status snapshot sent every 100 ms to the controlling host. There is no reply to a command:
// the next snapshots tell its outcome.
class RemoteLink : public QObject {
    Q_OBJECT
public:
    struct Endpoints {
        QString localAddress = QStringLiteral("127.0.0.1");
        quint16 localPort = 9966;
        QString serverAddress = QStringLiteral("127.0.0.1");
        quint16 serverPort = 7788;
    };
    using Snapshot = std::function<StationSnapshot()>;
    using Execute = std::function<void(const RemoteCommand&)>;

    static constexpr int kSendIntervalMs = 100;

    RemoteLink(Endpoints endpoints, Snapshot snapshot, Execute execute, QObject* parent = nullptr);
    ~RemoteLink() override;

    // Binds and starts the status timer. A failed bind is logged; the station then receives
    // nothing but still sends its snapshots (from a port of the system's choice). False then.
    bool start();
    bool receiving() const { return notifier_ != nullptr; }
    quint16 localPort() const { return socket_.localPort(); }

public slots:
    void readPendingDatagrams();
    void UdpSenderData();

private:
    Endpoints endpoints_;
    Snapshot snapshot_;
    Execute execute_;
    SenderFilter senders_;
    devices::link::UdpSocket socket_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer senderTimer_;
    std::vector<char> buffer_;
    bool reading_ = false;
};

} // namespace ui::remote
