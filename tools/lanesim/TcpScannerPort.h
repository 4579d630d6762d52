#pragma once

#include "tools/lanesim/ScannerPort.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace lanesim {

// A scanner on a TCP port. One station at a time: a new connection replaces the old one, as a
// restarted station reconnects before the scanner notices the old link is gone.
class TcpScannerPort : public ScannerPort {
    Q_OBJECT
public:
    TcpScannerPort(ScannerId id, TelegramFormat format, QObject* parent = nullptr);
    ~TcpScannerPort() override;

    // port 0: any free port (port() tells which).
    bool listen(const QString& address, quint16 port, QString* error);
    void close();
    quint16 port() const { return server_.serverPort(); }
    QString where() const override;
    // Down closes the listening port and drops the station; None listens on the same address
    // and port again.
    bool setFault(LinkFault fault) override;

protected:
    bool send(const std::string& bytes) override;

private:
    void accept();
    void dropStation();

    QTcpServer server_;
    QString address_;
    quint16 port_ = 0;
    QPointer<QTcpSocket> station_;
};

} // namespace lanesim
