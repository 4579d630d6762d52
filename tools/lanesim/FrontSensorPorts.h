#pragma once

// The served front scanner when it is a SICK LMS (a TCP server speaking CoLa A) or an RSL 430
// (a UDP sender): thin Qt shells around SickSession and the RSL datagram encoder.

#include "tools/lanesim/SickSession.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <cstdint>
#include <optional>
#include <span>

namespace lanesim {

class FrontSensorPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QString where() const = 0;
    // One scan: the scanner's readings (mm; SICK: its whole field, RSL: its 901 beams) and the
    // lane encoder's position (mm).
    virtual void sendScan(std::span<const std::uint16_t> readings, std::uint32_t encoder) = 0;
    long telegrams() const { return telegrams_; }

signals:
    void stationConnected();
    void stationDisconnected();
    void streamingStarted();

protected:
    long telegrams_ = 0;
};

class SickTcpPort : public FrontSensorPort {
    Q_OBJECT
public:
    explicit SickTcpPort(SickSessionSetup setup, QObject* parent = nullptr);
    ~SickTcpPort() override;
    bool listen(const QString& address, quint16 port, QString* error);
    QString where() const override;
    void sendScan(std::span<const std::uint16_t> readings, std::uint32_t encoder) override;

private:
    void accept();
    void dropStation();

    SickSessionSetup setup_;
    QTcpServer server_;
    QPointer<QTcpSocket> station_;
    std::optional<SickSession> session_;
};

class RslUdpPort : public FrontSensorPort {
    Q_OBJECT
public:
    using FrontSensorPort::FrontSensorPort;
    // Where the station receives the datagrams.
    bool open(const QString& stationAddress, quint16 stationPort, QString* error);
    QString where() const override;
    void sendScan(std::span<const std::uint16_t> readings, std::uint32_t encoder) override;

private:
    QUdpSocket socket_;
    QString address_;
    quint16 port_ = 0;
    std::uint32_t scanNumber_ = 0;
};

} // namespace lanesim
