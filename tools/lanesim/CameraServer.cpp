/*
 * Serves JPEG pictures over HTTP on the loopback address, behind a Basic or a Digest login. A
 * connection's bytes are collected until the header is complete; the request then goes through
 * answer(), which checks its form, path and login in that order. The two cameraAnswer() overloads
 * share that path and differ in their login test and challenge. The connection is closed after the
 * answer.
 */
#include "tools/lanesim/CameraServer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTcpSocket>

#include <map>

namespace lanesim {
namespace {
// Bytes after which a request is answered as it stands, even without the blank line that ends a
// header.
constexpr qsizetype kMaxRequest = 8 * 1024;

// extra is pasted between header lines, so it must be empty or whole lines that end in "\r\n".
QByteArray response(const QByteArray& status, const QByteArray& type, const QByteArray& body,
                    const QByteArray& extra = {}) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\n" + extra +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The lower-case form of toHex() matters: Digest hashes these hex texts again, so upper case would
// give another result.
QByteArray md5Hex(const QByteArray& text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// The parameters of a Digest header: name=value or name="value", separated by commas.
std::map<QByteArray, QByteArray> digestParameters(const QByteArray& text) {
    std::map<QByteArray, QByteArray> out;
    qsizetype i = 0;
    const auto skip = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t'))
            ++i;
    };
    // Each round moves i past one '=', so the loop ends. For nc=00000001, uri="/a,b" the first
    // value stops at the comma, while the quoted one keeps its comma.
    while (true) {
        skip();
        const qsizetype eq = text.indexOf('=', i);
        if (eq < 0)
            break;
        const QByteArray name = text.mid(i, eq - i).trimmed().toLower();
        i = eq + 1;
        QByteArray value;
        if (i < text.size() && text[i] == '"') {
            const qsizetype end = text.indexOf('"', i + 1);
            // A missing closing quote ends the reading; the parameters found before it are kept.
            if (end < 0)
                break;
            value = text.mid(i + 1, end - i - 1);
            i = end + 1;
        } else {
            qsizetype end = text.indexOf(',', i);
            if (end < 0)
                end = text.size();
            value = text.mid(i, end - i).trimmed();
            i = end;
        }
        out[name] = value;
    }
    return out;
}

// The request's method, path and Authorization value; false when it is no HTTP/1.x request.
struct Request {
    QByteArray method, path, login;
};
// Accepts GET alone, so other methods end in a 400 as well. Without an Authorization line, login
// stays empty.
bool readRequest(const QByteArray& request, Request* out) {
    const QList<QByteArray> lines = request.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() != 3 || first[0] != "GET" || !first[2].startsWith("HTTP/1."))
        return false;
    out->method = first[0];
    out->path = first[1];
    for (const QByteArray& line : lines)
        if (line.toLower().startsWith("authorization:"))
            out->login = line.mid(14).trimmed();
    return true;
}

// picture is called last, once the login is accepted, so a refused request costs no drawing.
QByteArray answer(const QByteArray& request, const std::function<bool(const Request&)>& loginOk,
                  const QByteArray& challenge, const std::function<QByteArray()>& picture) {
    Request r;
    if (!readRequest(request, &r))
        return response("400 Bad Request", "text/plain", "bad request\n");
    if (r.path != "/snapshot.jpg")
        return response("404 Not Found", "text/plain", "no such picture\n");
    if (!loginOk(r))
        return response("401 Unauthorized", "text/plain", "login required\n",
                        "WWW-Authenticate: " + challenge + "\r\n");
    return response("200 OK", "image/jpeg", picture());
}
} // namespace

// expectedLogin is the whole header value, "Basic " included, and is compared byte for byte.
QByteArray cameraAnswer(const QByteArray& request, const QByteArray& expectedLogin,
                        const std::function<QByteArray()>& picture) {
    return answer(
        request, [&](const Request& r) { return r.login == expectedLogin; },
        "Basic realm=\"lanesim camera\"", picture);
}

bool digestLoginMatches(const QByteArray& authorization, const QByteArray& method,
                        const QByteArray& uri, const DigestLogin& login) {
    if (!authorization.startsWith("Digest "))
        return false;
    // 7 is the length of "Digest ". The map is not const because operator[] adds an empty value
    // for an absent parameter, which the tests below rely on.
    auto p = digestParameters(authorization.mid(7));
    const auto algorithm = p["algorithm"].toUpper();
    // The uri parameter must equal the path actually requested, since the hash covers the client's
    // uri. An absent algorithm counts as MD5.
    if (p["username"] != login.user || p["realm"] != login.realm || p["nonce"] != login.nonce ||
        p["uri"] != uri || (!algorithm.isEmpty() && algorithm != "MD5"))
        return false;
    const QByteArray ha1 = md5Hex(login.user + ':' + login.realm + ':' + login.password);
    const QByteArray ha2 = md5Hex(method + ':' + uri);
    QByteArray expected;
    // Without qop the hash covers the nonce alone; with "auth" the client's nc and cnonce go in
    // too and must be present. Other qop values, such as auth-int, are refused.
    if (p["qop"].isEmpty())
        expected = md5Hex(ha1 + ':' + login.nonce + ':' + ha2);
    else if (p["qop"] == "auth" && !p["nc"].isEmpty() && !p["cnonce"].isEmpty())
        expected = md5Hex(ha1 + ':' + login.nonce + ':' + p["nc"] + ':' + p["cnonce"] + ":auth:" + ha2);
    else
        return false;
    return p["response"].toLower() == expected;
}

QByteArray cameraAnswer(const QByteArray& request, const DigestLogin& login,
                        const std::function<QByteArray()>& picture) {
    return answer(
        request,
        [&](const Request& r) { return digestLoginMatches(r.login, r.method, r.path, login); },
        "Digest realm=\"" + login.realm + "\", qop=\"auth\", algorithm=MD5, nonce=\"" + login.nonce + '"',
        picture);
}

CameraServer::CameraServer(QString user, QString password, std::function<QImage()> picture,
                           QObject* parent, CameraAuth auth)
    : QObject(parent), auth_(auth),
      login_("Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64()),
      picture_(std::move(picture)) {
    digest_.user = user.toUtf8();
    digest_.password = password.toUtf8();
    // Two 64-bit numbers give 16 bytes, or 32 hex digits. The nonce is drawn once and stays the
    // same for the server's lifetime.
    const quint64 nonce[2] = {QRandomGenerator::global()->generate64(), QRandomGenerator::global()->generate64()};
    digest_.nonce = QByteArray(reinterpret_cast<const char*>(nonce), sizeof nonce).toHex();
    connect(&server_, &QTcpServer::newConnection, this, &CameraServer::accept);
}

// Port 0 lets the system pick a free port, so address() gives a usable port only after this
// succeeds. error may be null.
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
    // One newConnection signal can stand for several waiting sockets, hence the loop.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // A request may arrive in pieces. What came so far is kept as a property on the
            // socket, so it goes away with the socket.
            QByteArray request = socket->property("request").toByteArray() + socket->readAll();
            if (!request.contains("\r\n\r\n") && request.size() < kMaxRequest) {
                socket->setProperty("request", request);
                return;
            }
            // Draws and encodes at the moment of the request, so picture_ has to be callable for
            // as long as the server runs.
            const auto picture = [this] {
                QByteArray jpeg;
                QBuffer buffer(&jpeg);
                buffer.open(QIODevice::WriteOnly);
                picture_().save(&buffer, "JPEG", 85);
                return jpeg;
            };
            const QByteArray answer = auth_ == CameraAuth::Digest ? cameraAnswer(request, digest_, picture)
                                                                  : cameraAnswer(request, login_, picture);
            if (answer.startsWith("HTTP/1.1 200"))
                ++served_;
            socket->write(answer);
            // Qt sends the bytes still waiting before it closes, so the answer is not cut off; the
            // disconnected signal then deletes the socket.
            socket->disconnectFromHost();
        });
    }
}

} // namespace lanesim
