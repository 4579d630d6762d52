#pragma once

// One served scanner: a transport (TCP server or pseudo-terminal) around a ScannerSession.
// The transports only move bytes; the session decides what the scanner says.

#include "tools/lanesim/ScannerSession.h"
#include "tools/lanesim/ServeEndpoints.h"
#include "tools/lanesim/ServeEvents.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lanesim {

// A fault the control channel can put on a scanner's link, to see what a station makes of it.
enum class LinkFault {
    None,    // the scanner as it should be
    Down,    // the link is cut: the station is dropped and no connection is taken until None
    Garbage, // the scanner takes the connection but sends only bytes that are no telegrams
};

class ScannerPort : public QObject {
    Q_OBJECT
public:
    ScannerPort(ScannerId id, TelegramFormat format, QObject* parent = nullptr);

    ScannerId id() const { return id_; }
    // Where a station finds the scanner: "address:port" or the pseudo-terminal's path.
    virtual QString where() const = 0;

    // One scan of all steps; the station gets its telegram when it has the stream on. Without
    // a station there is no session and the scan goes nowhere; a session numbers the scans from
    // the station's connection on.
    void sendScan(std::span<const std::uint16_t> fullScan);

    ScannerState state() const;

    // false when this transport cannot show the fault (Down on a pseudo-terminal).
    virtual bool setFault(LinkFault fault);
    LinkFault fault() const { return fault_; }

signals:
    void stationConnected();
    void stationDisconnected();
    void streamingStarted(); // M+ with a segment defined, after having been off

protected:
    void beginSession(); // a station connected: the scanner starts from its power-on state
    void endSession();
    void received(std::string_view bytes);
    // Hands bytes to the transport; false when it cannot take them now (they are dropped,
    // as a scanner's output is lost when nobody reads it).
    virtual bool send(const std::string& bytes) = 0;
    void storeFault(LinkFault fault) { fault_ = fault; }

private:
    bool streamingWithSegment() const;

    ScannerId id_;
    TelegramFormat format_;
    LinkFault fault_ = LinkFault::None;
    std::optional<ScannerSession> session_;
    long telegrams_ = 0;
    long dropped_ = 0;
};

} // namespace lanesim
