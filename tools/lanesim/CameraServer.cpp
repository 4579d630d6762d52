#include "tools/lanesim/CameraServer.h"

#include <QBuffer>
#include <QTcpSocket>

namespace lanesim {
namespace {
constexpr qsizetype kMaxRequest = 8 * 1024;

QByteArray response(const QByteArray& status, const QByteArray& type, const QByteArray& body,
                    const QByteArray& extra = {}) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\n" + extra +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}
} // namespace

QByteArray cameraAnswer(const QByteArray& request, const QByteArray& expectedLogin,
                        const std::function<QByteArray()>& picture) {
    const QList<QByteArray> lines = request.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() != 3 || first[0] != "GET" || !first[2].startsWith("HTTP/1."))
        return response("400 Bad Request", "text/plain", "bad request\n");
    if (first[1] != "/snapshot.jpg")
        return response("404 Not Found", "text/plain", "no such picture\n");
    QByteArray login;
    for (const QByteArray& line : lines)
        if (line.toLower().startsWith("authorization:"))
            login = line.mid(14).trimmed();
    if (login != expectedLogin)
        return response("401 Unauthorized", "text/plain", "login required\n",
                        "WWW-Authenticate: Basic realm=\"lanesim camera\"\r\n");
    return response("200 OK", "image/jpeg", picture());
}

CameraServer::CameraServer(QString user, QString password, std::function<QImage()> picture,
                           QObject* parent)
    : QObject(parent), login_("Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64()),
      picture_(std::move(picture)) {
    connect(&server_, &QTcpServer::newConnection, this, &CameraServer::accept);
}

bool CameraServer::listen(QString* error) {
    if (server_.listen(QHostAddress::LocalHost, 0))
        return true;
    if (error)
        *error = QStringLiteral("camera: cannot listen on 127.0.0.1: ") + server_.errorString();
    return false;
}

QString CameraServer::address() const {
    return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort());
}

void CameraServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray request = socket->property("request").toByteArray() + socket->readAll();
            if (!request.contains("\r\n\r\n") && request.size() < kMaxRequest) {
                socket->setProperty("request", request);
                return;
            }
            const QByteArray answer = cameraAnswer(request, login_, [this] {
                QByteArray jpeg;
                QBuffer buffer(&jpeg);
                buffer.open(QIODevice::WriteOnly);
                picture_().save(&buffer, "JPEG", 85);
                return jpeg;
            });
            if (answer.startsWith("HTTP/1.1 200"))
                ++served_;
            socket->write(answer);
            socket->disconnectFromHost();
        });
    }
}

} // namespace lanesim
