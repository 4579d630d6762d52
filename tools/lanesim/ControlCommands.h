#pragma once

// The control channel's commands, one text line each, answered with one JSON line:
//   vehicle CODE SPEED   queue a catalogue vehicle at SPEED mm/s  -> {"ok":true,"queued":n}
//   status               -> the status object (ServeEvents.h)
//   quit                 -> {"ok":true,"quit":true}; the simulator then stops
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

    // All of them must outlive this object. lane: vehicles that do not fit are refused.
    ControlCommands(const Catalogue& catalogue, LaneTraffic& traffic, StatusSource status,
                    const LaneConfig* lane = nullptr);

    ControlReply handle(std::string_view line);

private:
    QJsonObject queueVehicle(std::string_view code, std::string_view speed);

    const Catalogue& catalogue_;
    LaneTraffic& traffic_;
    StatusSource status_;
    const LaneConfig* lane_;
};

} // namespace lanesim
