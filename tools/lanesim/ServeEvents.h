#pragma once

// The JSON lines `lanesim serve` prints on stdout, one object per line, so a test reading the
// pipe learns where the scanners listen and which vehicles it must expect, with their truth.

#include "tools/lanesim/LaneTraffic.h"
#include "tools/lanesim/ScannerSession.h"
#include "tools/lanesim/ServeEndpoints.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <array>
#include <optional>

namespace lanesim {

// The object as one compact line ending in '\n'.
QByteArray jsonLine(const QJsonObject& object);

// {"event":"listening","left":"127.0.0.2:9008" or "/dev/pts/7","right":...,"front":...,
//  "protocol":"ASCII_POLAR","control":port (only with a control channel)}
// With instruments: "instruments":{"lightCurtain":"/dev/pts/9","pinSensor":...,
// "axleDistance":...,"weighing":...,"ledBoard":...}.
QJsonObject listeningEvent(const std::array<QString, 3>& where, TelegramFormat format,
                           std::optional<int> controlPort,
                           const QJsonObject& instruments = {});

// Entered: {"event":"vehicle","number":n,"vehicle":code,"name":...,"measureType":n,"speed":mm/s,
//           "time":s,"truth":{length,width,height,...},"pinPosition":mm (coupled vehicles)}
// Left:    {"event":"left","number":n,"vehicle":code,"time":s}
QJsonObject trafficEvent(const TrafficEvent& event);

// What one scanner is doing, for the status answer and the scanner events.
struct ScannerState {
    bool connected = false; // a station holds the TCP connection (always true on a pty)
    bool streaming = false; // M+ received, a segment defined
    std::optional<Segment> segment;
    long telegrams = 0; // measurement telegrams sent in this session
    long dropped = 0;   // telegrams the station did not take in time (it stopped reading)
};

// {"event":"connected"|"disconnected","scanner":"left"} and, when the station switches the
// stream on with a segment defined, {"event":"streaming","scanner":...,"segment":n,"first":s,
// "last":s}.
QJsonObject scannerEvent(const char* event, ScannerId id, const ScannerState& state);

// The control channel's status answer:
// {"event":"status","time":s,"scans":n,"started":n,"driven":n (vehicles that have left),
//  "queued":n,"current":{"vehicle","number","frontPosition","speed"} or null,
//  "scanners":{"left":{"connected","streaming","telegrams","dropped","segment","first",
//  "last"},...}}
QJsonObject statusEvent(const LaneTraffic& traffic, long scans,
                        const std::array<ScannerState, 3>& scanners);

QString protocolName(TelegramFormat format); // "ASCII_POLAR" / "ASCII_CARTESIAN"

} // namespace lanesim
