#pragma once

// The lane's serial instruments on pseudo-terminals, for `lanesim serve --instruments`: the
// light curtain (answers the station's Modbus set-up, then streams its frames), the distance
// sensor that stands in for the front scanner, the axle treadle, the weighing indicator and a
// serial LED board that decodes what the station sends it. One scan of the lane drives them
// all; what they have to say goes to the event sink as JSON objects.

#include "tools/lanesim/InstrumentStreams.h"
#include "tools/lanesim/LedFrameDecoder.h"
#include "tools/lanesim/LiveLane.h"
#include "tools/lanesim/ModbusPeer.h"

#include <QJsonObject>
#include <QObject>

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace lanesim {

class PtyLine;

enum class InstrumentId { LightCurtain, PinSensor, AxleDistance, Weighing, LedBoard };
inline constexpr std::array<InstrumentId, 5> kInstruments{
    InstrumentId::LightCurtain, InstrumentId::PinSensor, InstrumentId::AxleDistance,
    InstrumentId::Weighing, InstrumentId::LedBoard};
// "lightCurtain", "pinSensor", "axleDistance", "weighing", "ledBoard"
const char* instrumentName(InstrumentId id);

class LaneInstruments : public QObject {
    Q_OBJECT
public:
    using EventSink = std::function<void(const QJsonObject&)>;

    LaneInstruments(const InstrumentLaneConfig& config, EventSink sink, QObject* parent = nullptr);
    ~LaneInstruments() override;

    // Opens the five pseudo-terminals; false with a message (nothing left open) otherwise.
    // linkDir: where each is reached through a link of its name, kept across a line's
    // "down" and "up"; empty: the pseudo-terminals themselves.
    bool open(QString* error, const QString& linkDir = {});
    // A fault on an instrument's line (named as in paths()): "down" closes its pseudo-terminal,
    // as an unplugged adapter vanishes; "up" opens a new one (behind the same link). Returns an
    // error text, empty when done.
    std::string setLineFault(std::string_view instrument, std::string_view fault);
    // {"lightCurtain":"/dev/pts/9",...}
    QJsonObject paths() const;
    // After each scan of the lane.
    void scan(const LiveLane& lane);

private:
    void curtainReceived(const QByteArray& bytes);
    void ledReceived(const QByteArray& bytes);
    PtyLine* line(InstrumentId id) const { return lines_[static_cast<std::size_t>(id)]; }

    InstrumentStreams streams_;
    EventSink sink_;
    ModbusPeer curtain_;
    LedFrameDecoder board_;
    std::array<PtyLine*, 5> lines_{}; // children of this object
};

} // namespace lanesim
