#pragma once

#include "tools/office/OfficeService.h"

#include <QAbstractHttpServer>

namespace office {

// Qt HTTP Server around the service: turns each request into a value, asks the service and
// writes its answer back. Nothing of the office's logic lives here.
class OfficeServer : public QAbstractHttpServer {
public:
    explicit OfficeServer(OfficeService& service, QObject* parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    OfficeService& service_;
};

// "HOST:PORT" of --listen; false when it cannot be read.
bool parseListen(const QString& text, QHostAddress* host, quint16* port);

} // namespace office
