/*
 * Turns the simulator's state into JSON objects for `lanesim serve`, one builder for each kind of
 * message. The builders keep no state: each reads its arguments, returns a new object and leaves
 * the sending to the caller, with jsonLine making the text. Arrays holding one entry per scanner
 * are indexed by the ScannerId value, so Right is entry 1, and kScanners supplies the ids for the
 * loops. Optional facts are left out when absent, except a status's "current", which is then null.
 */
#include "tools/lanesim/ServeEvents.h"

#include "tools/lanesim/TruthFile.h"

#include <QJsonDocument>

namespace lanesim {
namespace {

// The length is passed because a string_view need not end in a zero byte.
QString name(ScannerId id) {
    const auto text = scannerName(id);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Compact output has no line breaks and a newline inside a string is escaped, so the appended '\n'
// is the only one and a reader can split on it.
QByteArray jsonLine(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// Every format other than Polar is reported as ASCII_CARTESIAN.
QString protocolName(TelegramFormat format) {
    return format == TelegramFormat::Polar ? QStringLiteral("ASCII_POLAR")
                                           : QStringLiteral("ASCII_CARTESIAN");
}

QJsonObject listeningEvent(const std::array<QString, 3>& where, TelegramFormat format,
                           std::optional<int> controlPort, const QJsonObject& instruments) {
    QJsonObject json{{"event", "listening"}, {"protocol", protocolName(format)}};
    for (ScannerId id : kScanners)
        json.insert(name(id), where[static_cast<std::size_t>(id)]);
    // Tests whether a port was given, not its value, so 0 would be written too.
    if (controlPort)
        json.insert("control", *controlPort);
    if (!instruments.isEmpty())
        json.insert("instruments", instruments);
    return json;
}

QJsonObject trafficEvent(const TrafficEvent& event) {
    QJsonObject json{{"number", event.number},
                     {"vehicle", QString::fromStdString(event.code)},
                     {"time", event.time}};
    // A departure needs only the three fields above to match it with its earlier "vehicle" event,
    // so it returns before the truth and arrival data are added.
    if (event.kind == TrafficEvent::Kind::Left) {
        json.insert("event", "left");
        return json;
    }
    json.insert("event", "vehicle");
    json.insert("name", QString::fromStdString(event.name));
    json.insert("measureType", event.measureType);
    json.insert("speed", event.speed);
    json.insert("truth", truthToJson(event.truth));
    json.insert("curbWeight", event.curbWeight);
    json.insert("approach", event.arrival.approach);
    json.insert("frontPhase", event.arrival.frontPhase);
    if (event.pinPosition)
        json.insert("pinPosition", *event.pinPosition);
    return json;
}

QJsonObject scannerEvent(const char* event, ScannerId id, const ScannerState& state) {
    QJsonObject json{{"event", event}, {"scanner", name(id)}};
    // Both are required: a segment that is defined while the stream is off is not announced here,
    // though statusEvent does show it.
    if (state.segment && state.streaming) {
        json.insert("segment", state.segment->number);
        json.insert("first", state.segment->first);
        json.insert("last", state.segment->last);
    }
    return json;
}

QJsonObject statusEvent(const LaneTraffic& traffic, long scans,
                        const std::array<ScannerState, 3>& scanners) {
    // The casts to qint64 pick one QJsonValue constructor; a plain long is ambiguous where qint64
    // is long long.
    QJsonObject json{{"event", "status"},
                     {"time", traffic.time()},
                     {"scans", static_cast<qint64>(scans)},
                     {"started", traffic.started()},
                     {"driven", traffic.departed()},
                     {"queued", traffic.queued()}};
    if (const auto occupant = traffic.occupant())
        json.insert("current", QJsonObject{{"vehicle", QString::fromStdString(occupant->code)},
                                           {"number", occupant->number},
                                           {"frontPosition", occupant->frontPosition},
                                           {"speed", occupant->speed}});
    else
        json.insert("current", QJsonValue::Null);
    QJsonObject states;
    for (ScannerId id : kScanners) {
        const ScannerState& state = scanners[static_cast<std::size_t>(id)];
        QJsonObject s{{"connected", state.connected},
                      {"streaming", state.streaming},
                      {"telegrams", static_cast<qint64>(state.telegrams)},
                      {"dropped", static_cast<qint64>(state.dropped)}};
        if (state.segment) {
            s.insert("segment", state.segment->number);
            s.insert("first", state.segment->first);
            s.insert("last", state.segment->last);
        }
        // The object is stored by value, so s must be complete before this insert.
        states.insert(name(id), s);
    }
    json.insert("scanners", states);
    return json;
}

} // namespace lanesim
