#pragma once

// `lanesim serve` without its process: the live lane, the three served scanners, the control
// channel and one timer for all of them (each ROD4 runs at 25 scans/s).
// - Without side clocks one tick is one scan of all three, and the lane's clock is the scan
//   count: on a machine too busy to keep the 40 ms the lane slows down with the scans.
// - With side clocks (what `lanesim serve` runs) each side scanner scans at its own phase and
//   rate, and the lane runs on the true time, as a lane does whatever the station's machine is
//   doing: every scan shows the lane at its own moment, and one held up by a busy machine is
//   only delivered late, together with the scans that fell due meanwhile.
// Everything it has to say goes to the event sink as JSON objects (ServeEvents.h).

#include "tools/lanesim/Catalogue.h"
#include "tools/lanesim/ControlCommands.h"
#include "tools/lanesim/LiveLane.h"
#include "tools/lanesim/ScanTiming.h"
#include "tools/lanesim/ServeEndpoints.h"
#include "tools/lanesim/ServeEvents.h"

#include <QJsonObject>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lanesim {

class CameraServer;
class ControlServer;
class FrontSensorPort;
class LaneInstruments;
class ScannerPort;

struct ServeSetup {
    ServeEndpoints endpoints;
    bool serial = false;                // pseudo-terminals instead of TCP servers
    bool instruments = false;           // the serial instruments on pseudo-terminals
    QString instrumentLinks;            // reached through links in this folder (empty: none)
    bool cameras = false;               // the two lane cameras over HTTP on 127.0.0.1
    bool cameraDigest = false;          // they ask for the login by Digest authentication
    std::optional<quint16> controlPort; // none: no control channel; 0: any free port
    SensorNoise noise;
    std::uint64_t seed = 1;
    TrafficRules traffic;
    // Each side scanner on a clock of its own, scanning between the lane's scans: its phase
    // after the front scanner's scans and its own rate error (SideScanClocks; the front
    // scanner's period is traffic.scanPeriod). None: both side scanners scan with the front
    // one, on the lane's scan.
    std::optional<std::array<ScannerClock, 2>> sideClocks; // left, right
};

class LaneServer : public QObject {
    Q_OBJECT
public:
    using EventSink = std::function<void(const QJsonObject&)>;

    // catalogue must outlive the server (the control channel looks vehicles up in it).
    LaneServer(const LaneConfig& lane, const Catalogue& catalogue, const ServeSetup& setup,
               EventSink sink, QObject* parent = nullptr);
    ~LaneServer() override;

    // Opens the scanners and the control channel, announces them ("listening") and starts the
    // scans. false with a message when a port cannot be opened; nothing is left open then.
    bool start(QString* error);

    LaneTraffic& traffic() { return lane_.traffic(); }
    QString where(ScannerId id) const;
    std::optional<quint16> controlPort() const;
    QJsonObject status() const;

signals:
    void quitRequested(); // by the control channel

private:
    bool openTcp(QString* error);
    bool openPty(QString* error);
    bool openControl(quint16 port, QString* error);
    bool openSensorFront(QString* error);
    bool openCameras(QString* error);
    bool sensorFront() const { return lane_.lane().frontKind != FrontScannerKind::Rod4; }
    void watch(ScannerPort* port);
    void tick();
    std::string setLinkFault(std::string_view scanner, std::string_view fault);
    void catchUp(); // with side scanners on their own clocks: the scans due by now, in their order
    std::array<ScannerState, 3> scannerStates() const;

    LiveLane lane_;
    ServeSetup setup_;
    EventSink sink_;
    ControlCommands commands_;
    std::array<ScannerPort*, 3> ports_{}; // children of this object, index = ScannerId
    FrontSensorPort* sensorFront_ = nullptr; // child of this object: a SICK or RSL front scanner
    ControlServer* control_ = nullptr;    // child of this object
    LaneInstruments* instruments_ = nullptr; // child of this object, with --instruments
    std::array<CameraServer*, 2> cameras_{}; // children of this object, with --cameras
    QTimer timer_;
    QElapsedTimer clock_;             // with side clocks: the lane's time since its start
    std::optional<SideScanClocks> sideClocks_; // with side clocks
};

} // namespace lanesim
