#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>

#include <mutex>

class QTcpSocket;

namespace devices::sick {

// The TCP connection to a SICK scanner. Everything it receives is posted to its owner as a
// SickFrameEvent; everything it sends is one CoLa A telegram.
class SickSocket : public QObject {
    Q_OBJECT
public:
    // owner receives the frame events and owns this socket.
    explicit SickSocket(QObject* owner);

    bool isConnected() const;

signals:
    void configuration();

public slots:
    void connectToServer(QString host, int port);
    int socketConnected();
    void socketReadyRead();
    void closeSocket();
    // Sends STX data ETX LF. The log shows the text with any access password hidden.
    void sendToServer(QString data);
    void socketConnectionClosed();
    void socketError(QAbstractSocket::SocketError e);

private:
    QTcpSocket* socket_; // child of this object
    QObject* owner_;
    std::mutex sendMutex_;
    // Telegrams written while the connection is still being made go out once it is made.
    QByteArray queued_;
};

} // namespace devices::sick
