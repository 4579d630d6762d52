#pragma once

// The control channel's transport: a TCP server on 127.0.0.1 taking text lines from any number
// of clients and answering each with the handler's JSON line (ControlCommands says which).

#include "tools/lanesim/ControlCommands.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <string_view>

namespace lanesim {

class ControlServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<ControlReply(std::string_view line)>;

    explicit ControlServer(Handler handler, QObject* parent = nullptr);
    ~ControlServer() override;

    bool listen(quint16 port, QString* error); // port 0: any free port
    quint16 port() const { return server_.serverPort(); }

signals:
    // A client asked to stop; its answer has been handed to the socket.
    void quitRequested();

private:
    void accept();
    void serve(QTcpSocket* client);

    Handler handler_;
    QTcpServer server_;
};

} // namespace lanesim
