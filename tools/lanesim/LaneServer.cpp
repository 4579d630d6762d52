/*
 * Runs the simulated lane in real time: a timer advances lane_, and each scan goes to the scanner
 * ports, the network front sensor and the instruments, while events go to sink_ as JSON. start()
 * opens all of them, undoes everything if one fails, announces the addresses and takes the first
 * scan before the timer starts. Without side clocks tick() serves the three scanners together;
 * with them catchUp() merges the front scans with each side scanner's own in order of time.
 * Control commands enter through commands_, which works on the traffic inside lane_ and calls back
 * here for status and faults.
 */
#include "tools/lanesim/LaneServer.h"

#include "tools/lanesim/CameraServer.h"
#include "tools/lanesim/CameraView.h"

#include "tools/lanesim/ControlServer.h"
#include "tools/lanesim/FrontSensorPorts.h"
#include "tools/lanesim/LaneInstruments.h"
#include "tools/lanesim/PtyScannerPort.h"
#include "tools/lanesim/ServeEvents.h"
#include "tools/lanesim/TcpScannerPort.h"

namespace lanesim {
namespace {

// An integer division: 25 scans a second give exactly 40, but a rate that does not divide 1000,
// such as 30, would give 33 and run slightly fast.
constexpr int kScanIntervalMs = 1000 / LiveLane::kScansPerSecond; // 40 ms
// With side scanners on clocks of their own the lane runs on the true time: every millisecond it
// takes whatever scans have fallen due, each showing the lane at its own moment.
constexpr int kPaceIntervalMs = 1;
// Both side scanners share the station's one Port key; when the simulator picks it, it must
// find a number free on both addresses. A few tries suffice on any machine not out of ports.
constexpr int kSharedPortTries = 20;

std::size_t index(ScannerId id) {
    return static_cast<std::size_t>(id);
}

} // namespace

// commands_ is handed the traffic and the configuration held inside lane_, so lane_ has to be
// built before it. The timer is only set up here and does not run until the end of start().
LaneServer::LaneServer(const LaneConfig& lane, const Catalogue& catalogue, const ServeSetup& setup,
                       EventSink sink, QObject* parent)
    : QObject(parent), lane_(lane, setup.noise, setup.seed, setup.traffic), setup_(setup),
      sink_(std::move(sink)), commands_(catalogue, lane_.traffic(), [this] { return status(); }, &lane_.lane()) {
    commands_.setLinkControl([this](std::string_view scanner, std::string_view fault) {
        return setLinkFault(scanner, fault);
    });
    commands_.setLineControl([this](std::string_view instrument, std::string_view fault) -> std::string {
        // Tested at each call, because the instruments are created later, in start(), and only if
        // the set-up asks for them.
        if (!instruments_)
            return "this lane has no serial instruments (serve --instruments)";
        return instruments_->setLineFault(instrument, fault);
    });
    // Qt's default coarse timer may stray by 5 percent, which is 2 ms on a 40 ms scan.
    timer_.setTimerType(Qt::PreciseTimer);
    if (setup_.sideClocks) {
        sideClocks_.emplace(*setup_.sideClocks, setup_.traffic.scanPeriod);
        timer_.setInterval(kPaceIntervalMs);
        connect(&timer_, &QTimer::timeout, this, &LaneServer::catchUp);
    } else {
        timer_.setInterval(kScanIntervalMs);
        connect(&timer_, &QTimer::timeout, this, &LaneServer::tick);
    }
}

LaneServer::~LaneServer() {
    // The ports and the control server die with this object's children, after this object's
    // own members; nothing of theirs may call back into it by then.
    for (ScannerPort* port : ports_)
        if (port)
            port->disconnect(this);
    if (control_)
        control_->disconnect(this);
}

bool LaneServer::start(QString* error) {
    // Both functions delete their own ports when they fail, so there is nothing to undo here yet.
    if (!(setup_.serial ? openPty(error) : openTcp(error)))
        return false;
    // The pointers are cleared as well as deleted, since where(), scannerStates() and the
    // destructor take a null port to mean that there is none.
    auto closePorts = [this] {
        for (ScannerPort*& port : ports_) {
            delete port;
            port = nullptr;
        }
        delete sensorFront_;
        sensorFront_ = nullptr;
    };
    // openSensorFront() stores its port before opening it, so after a failure it is closePorts()
    // that deletes it.
    if (sensorFront() && !openSensorFront(error)) {
        closePorts();
        return false;
    }
    // Whatever opened before a failure is closed again.
    auto abandon = [&] {
        delete instruments_;
        instruments_ = nullptr;
        delete control_;
        control_ = nullptr;
        closePorts();
        return false;
    };
    if (setup_.controlPort && !openControl(*setup_.controlPort, error))
        return abandon();
    if (setup_.instruments) {
        InstrumentLaneConfig config;
        // The treadle lies where the side scanners' plane cuts the lane, so axles are counted at
        // the place where the sides are measured.
        config.treadle.line = lane_.lane().calibration.front.front2Start;
        instruments_ = new LaneInstruments(config, sink_, this);
        if (!instruments_->open(error, setup_.instrumentLinks))
            return abandon();
    }
    if (setup_.cameras && !openCameras(error))
        return abandon();
    // Connected only once everything is open, so a start that fails announces no station.
    for (ScannerPort* port : ports_)
        if (port)
            watch(port);
    if (sensorFront_) {
        // This port counts telegrams where a ROD4 port has a ScannerState, so it gets an announcer
        // of its own instead of watch(). The count is read when the signal arrives, not when it is
        // connected.
        auto announce = [this](const char* event) {
            QJsonObject json{{"event", event}, {"scanner", "front"}, {"telegrams", static_cast<double>(sensorFront_->telegrams())}};
            sink_(json);
        };
        connect(sensorFront_, &FrontSensorPort::stationConnected, this, [announce] { announce("connected"); });
        connect(sensorFront_, &FrontSensorPort::stationDisconnected, this, [announce] { announce("disconnected"); });
        connect(sensorFront_, &FrontSensorPort::streamingStarted, this, [announce] { announce("streaming"); });
    }
    // Asked for only now that the ports are open: one configured as 0 has its real number by this
    // time.
    std::array<QString, 3> where;
    for (ScannerId id : kScanners)
        where[index(id)] = this->where(id);
    QJsonObject listening = listeningEvent(where, setup_.endpoints.format, controlPort(),
                                           instruments_ ? instruments_->paths() : QJsonObject());
    // openCameras() leaves both cameras or none, so the first answers for the second.
    if (cameras_[0])
        listening.insert("cameras", QJsonObject{{"front", cameras_[0]->address()},
                                                {"rear", cameras_[1]->address()}});
    // Goes out before the first scan, so a reader of the events learns the addresses before any
    // traffic is reported.
    sink_(listening);
    // Scan 0 at time 0, then one every interval.
    if (setup_.sideClocks) {
        // Scan times are compared with this clock, so it has to run before catchUp() reads it.
        clock_.start();
        catchUp();
    } else {
        tick();
    }
    timer_.start();
    return true;
}

bool LaneServer::openCameras(QString* error) {
    // The login of the station's default camera settings ("V1.0/CameraUser", "V1.0/CameraPassword").
    const QString user = QStringLiteral("admin"), password = QStringLiteral("plover");
    const CameraSide sides[2] = {CameraSide::Front, CameraSide::Rear};
    for (int i = 0; i < 2; ++i) {
        // The function runs when a picture is wanted and renders the lane as it stands then. The
        // side is captured by value because the array it comes from is gone once this method
        // returns.
        cameras_[i] = new CameraServer(
            user, password,
            [this, side = sides[i]] {
                CameraScene scene;
                scene.vehicle = lane_.traffic().placement();
                if (const auto occupant = lane_.traffic().occupant()) {
                    scene.code = QString::fromStdString(occupant->code);
                    scene.plate = simulatedPlate(occupant->number);
                }
                return renderCameraView(side, scene, lane_.lane().calibration.front.depthX);
            },
            this, setup_.cameraDigest ? CameraAuth::Digest : CameraAuth::Basic);
        if (!cameras_[i]->listen(error)) {
            // If the front camera fails, the rear one is still null and its delete does nothing;
            // if the rear one fails, the front one, already listening, is closed too.
            delete cameras_[0];
            delete cameras_[1];
            cameras_ = {};
            return false;
        }
    }
    return true;
}

bool LaneServer::openControl(quint16 port, QString* error) {
    control_ =
        new ControlServer([this](std::string_view line) { return commands_.handle(line); }, this);
    if (!control_->listen(port, error)) {
        delete control_;
        control_ = nullptr;
        return false;
    }
    // Only passed on as this object's own signal; nothing is stopped here, and ending the run is
    // up to whoever is connected to it.
    connect(control_, &ControlServer::quitRequested, this, &LaneServer::quitRequested);
    return true;
}

// A SICK port listens on the front endpoint for the station to connect, whereas an RSL port sends
// to the station's address and takes only the port number from that endpoint. Any kind other than
// SickLms takes the RSL path, so the caller must have ruled out a ROD4 first.
bool LaneServer::openSensorFront(QString* error) {
    const LaneConfig& lane = lane_.lane();
    const ScannerAddress& front = setup_.endpoints.at(ScannerId::Front);
    if (lane.frontKind == FrontScannerKind::SickLms) {
        auto* sick = new SickTcpPort({lane.sickPassword, lane.sickDoubledScale}, this);
        sensorFront_ = sick;
        return sick->listen(QString::fromStdString(front.address), static_cast<quint16>(front.port), error);
    }
    auto* rsl = new RslUdpPort(this);
    sensorFront_ = rsl;
    return rsl->open(QString::fromStdString(lane.rslStationAddress), static_cast<quint16>(front.port), error);
}

bool LaneServer::openTcp(QString* error) {
    // Kept in a local array until all of them listen, so ports_ never holds a half-opened set. The
    // front entry stays null when a network sensor takes its place.
    std::array<TcpScannerPort*, 3> tcp{};
    for (ScannerId id : kScanners)
        if (id != ScannerId::Front || !sensorFront())
            tcp[index(id)] = new TcpScannerPort(id, setup_.endpoints.format, this);
    auto fail = [&] {
        for (TcpScannerPort* port : tcp)
            delete port;
        return false;
    };
    auto address = [&](ScannerId id) {
        return QString::fromStdString(setup_.endpoints.at(id).address);
    };
    auto port = [&](ScannerId id) { return static_cast<quint16>(setup_.endpoints.at(id).port); };

    TcpScannerPort* left = tcp[index(ScannerId::Left)];
    TcpScannerPort* right = tcp[index(ScannerId::Right)];
    // Only when both sides are configured as 0 may the simulator choose the number they share. If
    // just one is 0, each side opens with its own setting in a single attempt.
    const bool pickShared = port(ScannerId::Left) == 0 && port(ScannerId::Right) == 0;
    bool sidesOpen = false;
    for (int attempt = 0; !sidesOpen && attempt < (pickShared ? kSharedPortTries : 1); ++attempt) {
        if (!left->listen(address(ScannerId::Left), port(ScannerId::Left), error))
            return fail();
        // The left side gets a free number from the system, say 50123, and the right side then
        // tries 50123 on its own address. If it is taken there, the left side closes and the next
        // attempt starts with a new number.
        const quint16 rightPort = pickShared ? left->port() : port(ScannerId::Right);
        sidesOpen = right->listen(address(ScannerId::Right), rightPort, error);
        if (!sidesOpen)
            left->close();
    }
    if (!sidesOpen)
        return fail();
    if (tcp[index(ScannerId::Front)] &&
        !tcp[index(ScannerId::Front)]->listen(address(ScannerId::Front), port(ScannerId::Front), error))
        return fail();
    for (ScannerId id : kScanners)
        ports_[index(id)] = tcp[index(id)];
    return true;
}

bool LaneServer::openPty(QString* error) {
    std::array<PtyScannerPort*, 3> pty{};
    for (ScannerId id : kScanners) {
        if (id == ScannerId::Front && sensorFront())
            continue; // served over the network even with serial side scanners
        pty[index(id)] = new PtyScannerPort(id, setup_.endpoints.format, this);
        if (!pty[index(id)]->open(error)) {
            for (PtyScannerPort* port : pty)
                delete port;
            return false;
        }
    }
    // Handed over only after the last one has opened; the front entry is null when a network
    // sensor serves the front.
    for (ScannerId id : kScanners)
        ports_[index(id)] = pty[index(id)];
    return true;
}

void LaneServer::watch(ScannerPort* port) {
    // The state is read when the signal arrives, so each event carries the port's state at that
    // moment.
    auto announce = [this, port](const char* event) {
        sink_(scannerEvent(event, port->id(), port->state()));
    };
    connect(port, &ScannerPort::stationConnected, this, [announce] { announce("connected"); });
    connect(port, &ScannerPort::stationDisconnected, this,
            [announce] { announce("disconnected"); });
    connect(port, &ScannerPort::streamingStarted, this, [announce] { announce("streaming"); });
}

QString LaneServer::where(ScannerId id) const {
    if (id == ScannerId::Front && sensorFront_)
        return sensorFront_->where();
    const ScannerPort* port = ports_[index(id)];
    return port ? port->where() : QString();
}

std::optional<quint16> LaneServer::controlPort() const {
    if (!control_)
        return std::nullopt;
    return control_->port();
}

// A scanner without a port, such as a front served by a network sensor, keeps a default
// ScannerState.
std::array<ScannerState, 3> LaneServer::scannerStates() const {
    std::array<ScannerState, 3> states;
    for (ScannerId id : kScanners)
        if (const ScannerPort* port = ports_[index(id)])
            states[index(id)] = port->state();
    return states;
}

QJsonObject LaneServer::status() const {
    return statusEvent(lane_.traffic(), lane_.scans(), scannerStates());
}

std::string LaneServer::setLinkFault(std::string_view scanner, std::string_view fault) {
    ScannerPort* port = nullptr;
    for (ScannerId id : kScanners)
        if (scannerName(id) == scanner)
            port = ports_[index(id)];
    // Reached by an unknown name and also by "front" when a network sensor serves it, since ports_
    // then has no entry for it.
    if (!port)
        return "no ROD4 scanner \"" + std::string(scanner) + "\" in this lane (left, right, front)";
    // None stands for "up": the chain below replaces it for "down" and "garbage", lets "up"
    // through and turns away any other word.
    LinkFault f = LinkFault::None;
    if (fault == "down")
        f = LinkFault::Down;
    else if (fault == "garbage")
        f = LinkFault::Garbage;
    else if (fault != "up")
        return "unknown link fault \"" + std::string(fault) + "\" (up, down, garbage)";
    // The port may refuse a fault it cannot play; the event below goes out only once the fault is
    // set.
    if (!port->setFault(f))
        return "the " + std::string(scanner) + " scanner's link cannot be set " + std::string(fault) + " here";
    sink_(QJsonObject{{"event", "link"},
                      {"scanner", QString::fromUtf8(scanner.data(), static_cast<qsizetype>(scanner.size()))},
                      {"fault", QString::fromUtf8(fault.data(), static_cast<qsizetype>(fault.size()))}});
    return {};
}

void LaneServer::catchUp() {
    // Only what was due when this call began: a lane that cannot keep up still returns to the
    // event loop between calls, so the control channel and the stations are served.
    const double now = static_cast<double>(clock_.nsecsElapsed()) * 1e-9;
    for (;;) {
        // The next scan of the three scanners: the front one's on the lane's count, or a side's.
        double next = lane_.scanTime(lane_.scans());
        std::optional<std::size_t> side;
        for (std::size_t s = 0; s < 2; ++s) {
            const double t = sideClocks_->next(s);
            // Strictly earlier, so on a tie the front scan goes first, then the left, then the
            // right. With the front due at 0.120, the left at 0.113 and the right at 0.120, the
            // order is left, front, right.
            if (t < next) {
                next = t;
                side = s;
            }
        }
        if (next > now)
            return;
        // Each pass must move one clock on, tick() the lane's scan count or taken() the side's;
        // the loop ends only when the earliest of the three lies beyond now.
        if (!side) {
            tick();
            continue;
        }
        // A scan taken late (a busy machine) still shows the lane as it stood at its moment;
        // only its delivery is late, as over a slow link.
        const bool isLeft = *side == 0;
        // The passage scan number belongs to the scan being taken, so it is read before taken()
        // moves the side's clock on.
        lane_.scanSide(isLeft, next, sideClocks_->passageScan(*side));
        sideClocks_->taken(*side);
        const ScannerId id = isLeft ? ScannerId::Left : ScannerId::Right;
        if (ScannerPort* port = ports_[index(id)])
            port->sendScan(isLeft ? lane_.scan().left : lane_.scan().right);
    }
}

void LaneServer::tick() {
    std::vector<TrafficEvent> events;
    if (setup_.sideClocks)
        lane_.tickFront(events);
    else
        lane_.tick(events);
    for (const TrafficEvent& event : events) {
        // The vehicle set off a part of a period before the front scan that reports it: with a
        // period of 0.04, a phase of 0.25 and an event at 1.20, that is 1.19. The side clocks are
        // told before their next scans are chosen, because catchUp() asks them again on its next
        // pass.
        if (setup_.sideClocks && event.kind == TrafficEvent::Kind::Entered)
            sideClocks_->vehicleSetOff(event.time - event.arrival.frontPhase * setup_.traffic.scanPeriod);
        sink_(trafficEvent(event));
    }
    const LaneScan& scan = lane_.scan();
    const std::array<const std::vector<std::uint16_t>*, 3> ranges{&scan.left, &scan.right,
                                                                  &scan.front};
    // With side clocks the side ranges are left out here, since catchUp() sends each of them when
    // its own scan falls due; sending them here too would give the station scans twice.
    for (ScannerId id : kScanners)
        if (ScannerPort* port = ports_[index(id)])
            if (!setup_.sideClocks || id == ScannerId::Front)
                port->sendScan(*ranges[index(id)]);
    if (sensorFront_)
        sensorFront_->sendScan(lane_.sensorFront(), lane_.encoder());
    // Called once per tick, so with side clocks the instruments keep the front scanner's pace and
    // side scans do not drive them.
    if (instruments_)
        instruments_->scan(lane_);
}

} // namespace lanesim
