#pragma once

// The control channel's commands, one text line each, answered with one JSON line:
//   vehicle CODE SPEED   queue a catalogue vehicle at SPEED mm/s  -> {"ok":true,"queued":n}
//   status               -> the status object (ServeEvents.h)
//   quit                 -> {"ok":true,"quit":true}; the simulator then stops
//   link SCANNER FAULT   SCANNER left, right or front; FAULT down (the link is cut and no
//                        connection taken), garbage (connections taken, only garbage sent) or
//                        up (as it should be)    -> {"ok":true,"scanner":..,"link":..}
//   line INSTRUMENT FAULT  INSTRUMENT lightCurtain, pinSensor, axleDistance, weighing or
//                        ledBoard; FAULT down (its line vanishes) or up (it is back)
//                        -> {"ok":true,"instrument":..,"line":..}
// Anything else, or bad arguments -> {"ok":false,"error":"..."}. Words are separated by blanks;
// a trailing carriage return is ignored, so a terminal's line ends work too.

#include "tools/lanesim/Catalogue.h"
#include "tools/lanesim/LaneTraffic.h"

#include <QJsonObject>

#include <functional>
#include <string_view>

namespace lanesim {

struct ControlReply {
    QJsonObject answer;
    bool quit = false; // the simulator is asked to stop once the answer is out
};

class ControlCommands {
public:
    using StatusSource = std::function<QJsonObject()>;
    // Puts a fault on a scanner's link; returns an error text, empty when done.
    using LinkControl = std::function<std::string(std::string_view scanner, std::string_view fault)>;
    // Puts a fault on a serial instrument's line; returns an error text, empty when done.
    using LineControl = std::function<std::string(std::string_view instrument, std::string_view fault)>;

    // All of them must outlive this object. lane: vehicles that do not fit are refused.
    ControlCommands(const Catalogue& catalogue, LaneTraffic& traffic, StatusSource status,
                    const LaneConfig* lane = nullptr);

    ControlReply handle(std::string_view line);
    void setLinkControl(LinkControl control) { linkControl_ = std::move(control); }
    void setLineControl(LineControl control) { lineControl_ = std::move(control); }

private:
    QJsonObject queueVehicle(std::string_view code, std::string_view speed);

    const Catalogue& catalogue_;
    LaneTraffic& traffic_;
    StatusSource status_;
    const LaneConfig* lane_;
    LinkControl linkControl_;
    LineControl lineControl_;
};

} // namespace lanesim
