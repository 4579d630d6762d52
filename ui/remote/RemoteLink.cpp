/*
 * Exchanges datagrams with the controlling host: commands arrive through a socket notifier, and
 * the station's state goes out on a repeating timer. start() binds the socket and sets both going,
 * the notifier only if the configured port could be bound. A received datagram passes the sender
 * check, then decodeCommand, then the execute_ callback, which may destroy this object. Status
 * datagrams leave through the same socket that receives the commands.
 */
#include "ui/remote/RemoteLink.h"

#include "settings/Setting.h"
#include "ui/remote/RemoteLog.h"

#include <QPointer>
#include <QSocketNotifier>

namespace ui::remote {

using namespace station::remote;

namespace {
// Longer than any command; a longer datagram is read as far as this, which holds every byte a
// command uses.
constexpr int kReceiveCapacity = 512;
} // namespace

// senders_ reads the address from the endpoints_ member because the parameter has been moved from
// by then, so endpoints_ must stay declared before senders_.
RemoteLink::RemoteLink(Endpoints endpoints, Snapshot snapshot, Execute execute, QObject* parent)
    : QObject(parent), endpoints_(std::move(endpoints)), snapshot_(std::move(snapshot)),
      execute_(std::move(execute)), senders_(endpoints_.serverAddress),
      buffer_(kReceiveCapacity) {
    senderTimer_.setInterval(kSendIntervalMs);
    connect(&senderTimer_, &QTimer::timeout, this, &RemoteLink::UdpSenderData);
}

RemoteLink::~RemoteLink() = default;

bool RemoteLink::start() {
    const std::string local = endpoints_.localAddress.toStdString();
    const bool bound = socket_.bind(local, endpoints_.localPort);
    if (bound) {
        notifier_ = new QSocketNotifier(socket_.descriptor(), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &RemoteLink::readPendingDatagrams);
        qCInfo(lcRemote).noquote() << "remote control: commands on" << endpoints_.localAddress
                                   << endpoints_.localPort << "from" << endpoints_.serverAddress
                                   << "only, status to" << endpoints_.serverAddress
                                   << endpoints_.serverPort;
    } else {
        qCWarning(lcRemote).noquote()
            << "remote control: cannot bind" << endpoints_.localAddress << endpoints_.localPort
            << "(" << QString::fromStdString(socket_.lastError())
            << "); no command will be received, the status is still sent";
        // Sending needs no fixed port, so port 0 lets the system pick a free one. The second try
        // drops the address too, in case the local address itself is what cannot be bound.
        if (!socket_.bind(local, 0))
            socket_.bind(std::string(), 0);
    }
    senderTimer_.start();
    // Tells whether commands can be received; the status timer runs either way.
    return bound;
}

void RemoteLink::readPendingDatagrams() {
    // A command that runs an event loop of its own must not start the next one halfway; the
    // notifier fires again once it has finished.
    if (reading_)
        return;
    reading_ = true;
    // Turns null when the link is destroyed, so it can be tested after a command without touching
    // a member. The socket, the buffer and reading_ are all gone by then.
    const QPointer<RemoteLink> self(this);
    const auto done = [&] {
        if (self)
            reading_ = false;
    };
    for (;;) {
        std::string sender;
        std::uint16_t senderPort = 0;
        const int length = socket_.receiveFrom(buffer_.data(), static_cast<int>(buffer_.size()),
                                               &sender, &senderPort);
        // 0: nothing waiting, or an empty datagram, which is no command either; anything left
        // wakes the notifier again.
        if (length <= 0) {
            if (length < 0)
                qCWarning(lcRemote).noquote() << QString::fromStdString(socket_.lastError());
            done();
            return;
        }
        // The length is capped at the buffer's size: a reported 600 would give 512 bytes instead
        // of a read past the end.
        const QByteArray datagram(buffer_.data(),
                                  std::min(length, static_cast<int>(buffer_.size())));
        const QString from = QString::fromStdString(sender);
        // The sender is checked before decoding, so a refused datagram never reaches execute_. The
        // first refusal is logged and later ones are dropped silently, which keeps a persistent
        // sender from filling the log.
        switch (senders_.check(from)) {
        case SenderFilter::Verdict::Accepted:
            break;
        case SenderFilter::Verdict::RefusedFirstTime:
            qCWarning(lcRemote).noquote()
                << "remote control: datagrams from" << from << "ignored; commands are taken from"
                << senders_.controllerAddress()
                << QStringLiteral("only (%1)").arg(::settings::key(::settings::SettingId::ServerIP));
            continue;
        case SenderFilter::Verdict::RefusedAgain:
            continue;
        }
        qCDebug(lcRemote).noquote() << "Srv :" << hexBytes(datagram);
        if (const auto command = decodeCommand(datagram)) {
            if (execute_)
                execute_(*command);
            // Command 11 may take the window and this link with it.
            if (!self)
                return;
        }
    }
}

void RemoteLink::UdpSenderData() {
    const StationSnapshot snapshot = snapshot_ ? snapshot_() : StationSnapshot{};
    const QByteArray datagram = encodeStatus(snapshot);
    // The casts keep bytes above 127 positive where char is signed: 0xC8 is logged as 200, not
    // -56.
    qCDebug(lcRemote).noquote() << "Clt :" << int(static_cast<unsigned char>(datagram[0])) << "  "
                                << int(static_cast<unsigned char>(datagram[1])) << " "
                                << hexBytes(datagram);
    // With no open socket the tick sends nothing, and the timer goes on.
    if (socket_.isOpen())
        socket_.sendTo(datagram.constData(), static_cast<int>(datagram.size()),
                       endpoints_.serverAddress.toStdString(), endpoints_.serverPort);
}

} // namespace ui::remote
