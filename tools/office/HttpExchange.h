#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

namespace office {

// One request as the office's pages see it: no socket, so the routes are tested as values.
struct HttpRequest {
    QByteArray method; // "GET", "POST"
    QString path;      // decoded path, e.g. "/record/0120261214001"
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QHostAddress peer;

    QByteArray header(const QByteArray& name) const; // case-insensitive; empty when absent
    QString cookie(const QString& name) const;       // from the Cookie header
    QUrlQuery form() const;                          // an urlencoded body
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // besides Content-Type and Content-Length

    static HttpResponse text(int status, const QString& message);
    static HttpResponse json(const QByteArray& document);
    static HttpResponse redirect(const QString& location);
};

} // namespace office
