#pragma once

// `lanesim serve` without its process: the live lane, the three served scanners, the control
// channel and one scan timer for all of them, so the scanners stay in step as the real ones do
// (each ROD4 runs at 25 scans/s; here one tick is one scan of all three, or, with side clocks,
// the side scanners scan at their own phases between the ticks, in steps of 1/8 scan). The lane's clock is
// the scan count, not the wall clock: on a machine too busy to keep the 40 ms the vehicles slow
// down with the scans instead of jumping between them. Everything it has to say goes to the
// event sink as JSON objects (ServeEvents.h).

#include "tools/lanesim/Catalogue.h"
#include "tools/lanesim/ControlCommands.h"
#include "tools/lanesim/LiveLane.h"
#include "tools/lanesim/ScanTiming.h"
#include "tools/lanesim/ServeEndpoints.h"
#include "tools/lanesim/ServeEvents.h"

#include <QJsonObject>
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
    // Each side scanner on a clock of its own (phase and rate), scanning between the lane's
    // scans; none: both side scanners scan with the front one, on the lane's scan.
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
    void step(); // one step of kStepsPerScan with side scanners on their own clocks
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
    long steps_ = 0;                  // with side clocks: steps since the start
    std::array<long, 2> sideScans_{}; // with side clocks: scans taken by the left and right scanner
};

} // namespace lanesim
