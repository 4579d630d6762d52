#pragma once

#include "devices/rsl/RslDatagram.h"
#include "devices/scanner/BeamWatch.h"

#include <QAbstractSocket>
#include <QObject>
#include <QString>

#include <functional>
#include <mutex>
#include <vector>

class QUdpSocket;

// An RSL 430 as the station's front scanner: receives the scanner's measurement datagrams on a
// local UDP port, pairs the two parts of each scan and reports how far along the lane the
// nearest object point is (Scanning(0): none). A part of the wrong length is reported as
// SettingError(part): the scanner's output is not set up as the station expects. It lives on
// the event loop of the thread that owns it.
class RSL430Socket : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultRangeEnd =
        devices::scanner::frontModelParameters(engine::FrontModel::Rsl430).defaultRangeEnd;
    static constexpr int kMinimumObjectPoints = 2;

    // rangeEnd: the ini value Calibration/FrontEnd, as the front unit reads it.
    explicit RSL430Socket(int port, int rangeEnd = kDefaultRangeEnd, QObject* parent = nullptr);
    ~RSL430Socket() override;

    // One datagram as received: pairing, object test and signals.
    // Returns false when it was refused for its length (SettingError emitted).
    bool processDatagram(std::span<const std::uint8_t> datagram);

    bool hasBackground() const { return !background_.empty(); }
    int objectDistance() const { return objectDistance_; }
    bool isBound() const;
    quint16 localPort() const;
    // Every completed scan's values, before the object test (the commissioning check).
    void setScanObserver(std::function<void(std::uint32_t scanNumber, std::span<const std::uint16_t>)> observer) {
        observer_ = std::move(observer);
    }

signals:
    void configuration();
    void Scanning(int distance);
    void SettingError(int code);

public slots:
    // Binds the local address and port the scanner sends to; false when it cannot be bound.
    bool bindLocalPort(QString ip, int port);
    int socketConnected();
    void socketReadyRead();
    void closeSocket();
    void sendToServer(QString data);
    bool buildBackground(int x, int y);
    void setRangeStart(int i);
    void setRangeEnd(int i);
    void setScannerRotate(int i);
    void setHighestValue(int i) { highestValue_ = i; }
    bool isObjectIn(int count);
    void socketConnectionClosed();
    void socketError(QAbstractSocket::SocketError e);

private:
    QUdpSocket* socket_; // child of this object
    int port_;
    std::mutex sendMutex_;
    std::vector<int> background_;
    devices::scanner::BeamWindow window_;
    int objectDistance_ = 0;
    int highestValue_ = 0;
    devices::rsl::RslScanAssembler assembler_;
    std::function<void(std::uint32_t, std::span<const std::uint16_t>)> observer_;
};
