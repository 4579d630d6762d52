/*
 * Copies what the service needs out of Qt's request, has the service answer it, and writes status,
 * headers and body in that order. The service is called directly, so a slow answer, such as a
 * report being made, holds up the thread that handles requests. Reading the listen address is a
 * separate job that touches no server state.
 */
#include "tools/office/OfficeServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>

namespace office {
namespace {

QByteArray methodName(QHttpServerRequest::Method m) {
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    default:
        return "OTHER";
    }
}

} // namespace

OfficeServer::OfficeServer(OfficeService& service, QObject* parent)
    : QAbstractHttpServer(parent), service_(service) {}

bool OfficeServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    HttpRequest r;
    r.method = methodName(request.method());
    r.path = request.url().path(QUrl::FullyDecoded);
    r.query = request.query();
    r.headers = request.headers();
    r.body = request.body();
    r.peer = request.remoteAddress();
    const HttpResponse answer = service_.handle(r);

    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(answer.status));
    responder.writeHeader("Content-Type", answer.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    responder.writeHeader("Cache-Control", "no-store");
    for (const auto& [name, value] : answer.headers)
        responder.writeHeader(name, value);
    responder.writeBody(answer.body);
    // True tells Qt the request has been answered; false would make it call missingHandler.
    return true;
}

void OfficeServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

bool parseListen(const QString& text, QHostAddress* host, quint16* port) {
    // The last colon splits off the port, since an IPv6 host has colons of its own: "[::1]:8080"
    // gives "::1" and 8080.
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    QString h = text.left(colon);
    if (h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']')))
        h = h.mid(1, h.size() - 2);
    bool ok = false;
    const int p = text.mid(colon + 1).toInt(&ok);
    // setAddress comes last so that a bad port leaves the host untouched. It reads numeric
    // addresses and resolves no names, so "localhost:8080" gives false. Port 0 is accepted.
    if (!ok || p < 0 || p > 65535 || !host->setAddress(h))
        return false;
    *port = quint16(p);
    return true;
}

} // namespace office
