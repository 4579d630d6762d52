/*
 * Carries telegrams between a QTcpSocket and the owning object. Outgoing text is framed and
 * written at once when connected, or queued while the connection is being made; socketConnected()
 * then sends the queue and emits configuration(). Incoming bytes are posted to the owner as
 * events. sendMutex_ guards the queue and the writes.
 */
#include "devices/sick/SickSocket.h"

#include "devices/sick/CoLaTelegrams.h"
#include "devices/sick/SickFrameEvent.h"
#include "platform/Logging.h"

#include <QCoreApplication>
#include <QTcpSocket>

namespace devices::sick {

SickSocket::SickSocket(QObject* owner) : QObject(owner), socket_(new QTcpSocket(this)), owner_(owner) {
    connect(socket_, &QTcpSocket::connected, this, &SickSocket::socketConnected);
    connect(socket_, &QTcpSocket::disconnected, this, &SickSocket::socketConnectionClosed);
    connect(socket_, &QTcpSocket::readyRead, this, &SickSocket::socketReadyRead);
    connect(socket_, &QTcpSocket::errorOccurred, this, &SickSocket::socketError);
}

bool SickSocket::isConnected() const { return socket_->state() == QAbstractSocket::ConnectedState; }

void SickSocket::connectToServer(QString host, int port) {
    qCInfo(lcSick) << "trying to connect to server";
    socket_->connectToHost(host, static_cast<quint16>(port), QIODevice::ReadWrite);
}

int SickSocket::socketConnected() {
    {
        // Queued telegrams leave before configuration() is emitted, so they precede anything its
        // receivers send. The lock ends before the emit because a directly connected slot may call
        // sendToServer(), which takes the same non-recursive mutex.
        std::lock_guard lock(sendMutex_);
        if (!queued_.isEmpty()) {
            socket_->write(queued_);
            socket_->flush();
            queued_.clear();
        }
    }
    qCInfo(lcSick).nospace() << "we are connected to the server " << socket_->peerName() << " at the port "
                             << socket_->peerPort() << " via the socket " << socket_->socketDescriptor();
    emit configuration();
    return 1;
}

void SickSocket::socketReadyRead() {
    SickFrame frame;
    frame.bytes = socket_->readAll();
    frame.size = frame.bytes.size();
    if (frame.size == 0)
        return;
    // The event queue takes ownership of the event. TCP keeps no message boundaries, so a batch
    // may hold part of a telegram or several.
    QCoreApplication::postEvent(owner_, new SickFrameEvent(std::move(frame)));
}

void SickSocket::closeSocket() {
    {
        std::lock_guard lock(sendMutex_);
        // Without this, telegrams queued for an abandoned attempt would go out on the next
        // connection.
        queued_.clear();
    }
    socket_->close();
}

void SickSocket::sendToServer(QString data) {
    const std::string text = data.toLatin1().toStdString();
    {
        std::lock_guard lock(sendMutex_);
        const std::string bytes = cola::frame(text);
        switch (socket_->state()) {
        case QAbstractSocket::ConnectedState:
            socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
            socket_->flush();
            break;
        case QAbstractSocket::HostLookupState:
        case QAbstractSocket::ConnectingState:
            // Appended in call order and already framed, so socketConnected() can write the whole
            // queue in one go.
            queued_.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
            break;
        default:
            break; // no connection: the telegram is lost, as on a dead line
        }
    }
    qCDebug(lcSick).noquote() << "data sent to server: " + QString::fromStdString(cola::loggable(text));
}

void SickSocket::socketConnectionClosed() { qCInfo(lcSick) << "the connection was closed"; }

void SickSocket::socketError(QAbstractSocket::SocketError e) {
    qCWarning(lcSick).noquote() << QString::asprintf("socket error number %d", static_cast<int>(e));
}

} // namespace devices::sick
