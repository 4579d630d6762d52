#include "tools/lanesim/ControlServer.h"

#include "tools/lanesim/ServeEvents.h"

#include <QHostAddress>

namespace lanesim {
namespace {
// A command is a few words; a client that sends this much without a line end is not speaking
// the protocol and is cut off rather than buffered without bound.
constexpr qint64 kMaxLine = 4096; // bytes

} // namespace

ControlServer::ControlServer(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {
    connect(&server_, &QTcpServer::newConnection, this, &ControlServer::accept);
}

ControlServer::~ControlServer() {
    blockSignals(true);
}

bool ControlServer::listen(quint16 port, QString* error) {
    if (server_.listen(QHostAddress::LocalHost, port))
        return true;
    if (error)
        *error = QStringLiteral("cannot listen on 127.0.0.1:%1 for the control channel: %2")
                     .arg(port)
                     .arg(server_.errorString());
    return false;
}

void ControlServer::accept() {
    while (QTcpSocket* client = server_.nextPendingConnection()) {
        connect(client, &QTcpSocket::readyRead, this, [this, client] { serve(client); });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }
}

void ControlServer::serve(QTcpSocket* client) {
    bool quit = false;
    bool tooLong = false;
    // Each pass consumes one buffered line.
    while (!tooLong && client->canReadLine()) {
        QByteArray line = client->readLine(kMaxLine);
        tooLong = !line.endsWith('\n');
        if (tooLong)
            break;
        line.chop(1);
        const ControlReply reply =
            handler_(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
        client->write(jsonLine(reply.answer));
        quit = quit || reply.quit;
    }
    if (tooLong || (!client->canReadLine() && client->bytesAvailable() >= kMaxLine)) {
        client->write(jsonLine(QJsonObject{{"ok", false}, {"error", "line too long"}}));
        client->disconnectFromHost();
    }
    if (quit) {
        // The answer must reach the client before the simulator stops its event loop.
        client->flush();
        if (client->bytesToWrite() > 0)
            client->waitForBytesWritten(1000);
        emit quitRequested();
    }
}

} // namespace lanesim
