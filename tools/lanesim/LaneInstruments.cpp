/*
 * Puts the lane's serial instruments on pseudo-terminals and carries bytes both ways. open()
 * creates a line for each instrument and then connects the two that listen, the light curtain's
 * and the LED board's. Each scan() runs the state of the lane through streams_ and sends the
 * results out, while curtainReceived() and ledReceived() decode what the station writes. The two
 * directions meet in curtain_: the requests it has decoded decide whether scan() asks for a
 * curtain frame. Events from either direction go to sink_ as JSON.
 */
#include "tools/lanesim/LaneInstruments.h"

#include "tools/lanesim/AxleTreadle.h"
#include "tools/lanesim/PtyLine.h"

#include <QDir>

namespace lanesim {
namespace {

QString hex(const std::string& bytes) {
    return QString::fromLatin1(QByteArray::fromStdString(bytes).toHex(' ').toUpper());
}

std::optional<InstrumentVehicle> vehicleOnScan(const LaneTraffic& traffic) {
    const auto occupant = traffic.occupant();
    const auto placement = traffic.placement();
    if (!occupant || !placement)
        return std::nullopt;
    InstrumentVehicle vehicle;
    vehicle.number = occupant->number;
    vehicle.frontPosition = occupant->frontPosition;
    vehicle.curbWeight = occupant->curbWeight;
    // The middle of a wheel box along z stands for its axle: a box from z 900 to 1900 gives 1400.
    // Each wheel box adds an entry of its own, in box order; making the axle list from them is
    // left to axleOffsets().
    std::vector<double> wheels;
    for (const Box& box : placement->boxes)
        if (box.role == BoxRole::Wheel)
            wheels.push_back((box.z.min + box.z.max) / 2.0);
    vehicle.axles = axleOffsets(wheels);
    return vehicle;
}

} // namespace

// One name serves as the line's name, its link's file name, its key in paths() and the word
// setLineFault() matches, so changing it here changes all four.
const char* instrumentName(InstrumentId id) {
    switch (id) {
    case InstrumentId::LightCurtain:
        return "lightCurtain";
    case InstrumentId::PinSensor:
        return "pinSensor";
    case InstrumentId::AxleDistance:
        return "axleDistance";
    case InstrumentId::Weighing:
        return "weighing";
    case InstrumentId::LedBoard:
        break;
    }
    return "ledBoard";
}

LaneInstruments::LaneInstruments(const InstrumentLaneConfig& config, EventSink sink,
                                 QObject* parent)
    : QObject(parent), streams_(config), sink_(std::move(sink)) {}

// The lines are children and die in the QObject base destructor, after streams_, curtain_, board_
// and sink_ are gone. Cutting the connections first keeps a late signal from reaching a handler
// that uses those members.
LaneInstruments::~LaneInstruments() {
    for (PtyLine* l : lines_)
        if (l)
            l->disconnect(this);
}

bool LaneInstruments::open(QString* error, const QString& linkDir) {
    for (InstrumentId id : kInstruments) {
        auto* l = new PtyLine(QString::fromLatin1(instrumentName(id)), 512, this);
        // Stored before it is opened, so that the clean-up loop below also finds the line that
        // failed. Entries not reached yet are still null, which delete accepts.
        lines_[static_cast<std::size_t>(id)] = l;
        if (!linkDir.isEmpty())
            l->setLink(QDir(linkDir).filePath(QString::fromLatin1(instrumentName(id))));
        if (!l->open(error)) {
            for (PtyLine*& opened : lines_) {
                delete opened;
                opened = nullptr;
            }
            return false;
        }
    }
    connect(line(InstrumentId::LightCurtain), &PtyLine::received, this,
            &LaneInstruments::curtainReceived);
    connect(line(InstrumentId::LedBoard), &PtyLine::received, this,
            &LaneInstruments::ledReceived);
    return true;
}

QJsonObject LaneInstruments::paths() const {
    QJsonObject json;
    for (InstrumentId id : kInstruments)
        if (const PtyLine* l = line(id))
            json.insert(instrumentName(id), l->path());
    return json;
}

std::string LaneInstruments::setLineFault(std::string_view instrument, std::string_view fault) {
    PtyLine* l = nullptr;
    for (InstrumentId id : kInstruments)
        if (instrument == instrumentName(id))
            l = line(id);
    if (!l)
        return "no instrument \"" + std::string(instrument) +
               "\" (lightCurtain, pinSensor, axleDistance, weighing, ledBoard)";
    if (fault == "down") {
        l->close();
    } else if (fault == "up") {
        QString error;
        // An "up" on a line that is already open opens nothing, but it still reports the event
        // below.
        if (!l->isOpen() && !l->open(&error))
            return error.toStdString();
    } else {
        return "the line fault is down or up, not \"" + std::string(fault) + "\"";
    }
    // The path is read after the change, because a reopened line may sit on another
    // pseudo-terminal than before.
    sink_(QJsonObject{{"event", "line"},
                      {"instrument", l->name()},
                      {"fault", QString::fromUtf8(fault.data(), static_cast<qsizetype>(fault.size()))},
                      {"path", l->path()}});
    return {};
}

void LaneInstruments::scan(const LiveLane& lane) {
    // open() leaves either all lines or none, so testing one of them answers for the five.
    if (!line(InstrumentId::LightCurtain))
        return;
    const auto vehicle = vehicleOnScan(lane.traffic());
    const InstrumentOutput out =
        streams_.scan(vehicle, lane.scan().curtain, curtain_.streaming());
    if (out.curtain)
        line(InstrumentId::LightCurtain)->send(*out.curtain);
    line(InstrumentId::PinSensor)->send(out.distance);
    line(InstrumentId::Weighing)->send(out.weight);
    if (!out.axleLetters.empty()) {
        line(InstrumentId::AxleDistance)->send(out.axleLetters);
        sink_(QJsonObject{{"event", "axle"},
                          {"number", vehicle ? vehicle->number : 0},
                          {"letters", QString::fromStdString(out.axleLetters)},
                          {"frontPosition", vehicle ? vehicle->frontPosition : 0.0}});
    }
}

void LaneInstruments::curtainReceived(const QByteArray& bytes) {
    // Taken before the bytes are decoded, so that a difference afterwards shows that they held an
    // end of transmission. Several in one chunk give a single event with the new total.
    const int endsBefore = curtain_.endOfTransmissions();
    for (const ModbusExchange& exchange : curtain_.receive(bytes.toStdString())) {
        QJsonObject event{{"event", "curtain"},
                          {"request", hex(exchange.request)},
                          {"crc", exchange.crcValid},
                          {"streaming", curtain_.streaming()}};
        if (!exchange.response.empty()) {
            line(InstrumentId::LightCurtain)->send(exchange.response);
            event.insert("response", hex(exchange.response));
        }
        sink_(event);
    }
    if (curtain_.endOfTransmissions() != endsBefore)
        sink_(QJsonObject{{"event", "curtain"},
                          {"endOfTransmission", curtain_.endOfTransmissions()}});
}

void LaneInstruments::ledReceived(const QByteArray& bytes) {
    for (const LedText& text : board_.receive(bytes.toStdString())) {
        QJsonObject event{{"event", "led"},
                          {"x", text.x},
                          {"y", text.y},
                          {"width", text.width},
                          {"height", text.height},
                          {"font", text.font},
                          {"text", QString::fromUtf8(text.utf8)},
                          {"consistent", text.consistent}};
        sink_(event);
    }
}

} // namespace lanesim
