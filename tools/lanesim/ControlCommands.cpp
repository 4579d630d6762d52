/*
 * Turns one text line of the control channel into a JSON answer. handle() splits the line into
 * words and picks a branch by the first: vehicles go through queueVehicle() into the shared
 * LaneTraffic, link and line faults go through the callbacks installed by the setters, and status
 * calls the source given at construction. Bad input comes back as an ok:false object with an error
 * text, and nothing is queued for it.
 */
#include "tools/lanesim/ControlCommands.h"

#include "tools/lanesim/Clearance.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace lanesim {
namespace {

constexpr double kMaxSpeed = 30000; // mm/s, as `record --speed` allows

// The views point into the caller's buffer, so they must not outlive it. Runs of blanks yield no
// empty words: "link  left down" gives three.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    while (!line.empty()) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos)
            break;
        line.remove_prefix(start);
        // For the last word find_first_of returns npos, which min turns into the rest of the line.
        const auto end = std::min(line.find_first_of(" \t"), line.size());
        out.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    return out;
}

QJsonObject refusal(const std::string& message) {
    return QJsonObject{{"ok", false}, {"error", QString::fromStdString(message)}};
}

// The length is passed along because a string_view need not end in a null.
QString text(std::string_view word) {
    return QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
}

// How a fault command ("link left down", "line weighing up") is told and answered.
struct FaultWords {
    const char* usage;
    const char* absent; // the lane has nothing to put the fault on
    const char* target; // the answer's name for what the fault was put on
    const char* fault;  // and for the fault
};

// TARGET FAULT handed to control, answered with both or with control's refusal.
template <typename Control>
QJsonObject fault(const std::vector<std::string_view>& w, const Control& control, const FaultWords& words) {
    if (w.size() != 3)
        return refusal(words.usage);
    // An empty std::function tests false, so a control that was never set is answered here instead
    // of throwing when called.
    if (!control)
        return refusal(words.absent);
    // The names are not checked here; control judges them, and any non-empty text it returns
    // becomes the refusal.
    if (const std::string error = control(w[1], w[2]); !error.empty())
        return refusal(error);
    return QJsonObject{{"ok", true}, {words.target, text(w[1])}, {words.fault, text(w[2])}};
}

} // namespace

ControlCommands::ControlCommands(const Catalogue& catalogue, LaneTraffic& traffic,
                                 StatusSource status, const LaneConfig* lane)
    : catalogue_(catalogue), traffic_(traffic), status_(std::move(status)), lane_(lane) {}

ControlReply ControlCommands::handle(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const auto w = words(line);
    if (w.empty())
        return {refusal("empty command; known: vehicle CODE SPEED, status, quit")};
    if (w[0] == "vehicle") {
        if (w.size() != 3)
            return {refusal("usage: vehicle CODE SPEED")};
        return {queueVehicle(w[1], w[2])};
    }
    if (w[0] == "link")
        return {fault(w, linkControl_, {"usage: link left|right|front up|down|garbage",
                                        "this lane has no scanner links to control", "scanner", "link"})};
    if (w[0] == "line")
        return {fault(w, lineControl_,
                      {"usage: line lightCurtain|pinSensor|axleDistance|weighing|ledBoard down|up",
                       "this lane has no serial instruments (serve --instruments)", "instrument", "line"})};
    if (w[0] == "status" && w.size() == 1)
        return {status_()};
    // The second member sets ControlReply::quit, on which ControlServer flushes the answer and
    // then emits quitRequested. With extra words, "quit now" falls through to the unknown command.
    if (w[0] == "quit" && w.size() == 1)
        return {QJsonObject{{"ok", true}, {"quit", true}}, true};
    return {refusal("unknown command \"" + std::string(line) +
                    "\"; known: vehicle CODE SPEED, link SCANNER FAULT, line INSTRUMENT FAULT, status, quit")};
}

QJsonObject ControlCommands::queueVehicle(std::string_view code, std::string_view speedText) {
    const VehicleModel* vehicle = catalogue_.find(code);
    if (!vehicle)
        return refusal("unknown vehicle \"" + std::string(code) + "\"");
    // Without a lane the clearance check is skipped and any catalogue vehicle is accepted.
    if (lane_)
        if (const std::string problem = clearanceProblem(*lane_, *vehicle); !problem.empty())
            return refusal(problem);
    double speed = 0;
    const char* end = speedText.data() + speedText.size();
    const auto [ptr, ec] = std::from_chars(speedText.data(), end, speed);
    // from_chars stops at the first character it cannot use, so "1200mm" leaves ptr before end and
    // is refused. It also parses "inf" and "nan"; NaN would pass both range comparisons, hence
    // isfinite.
    if (ec != std::errc() || ptr != end || !std::isfinite(speed) || speed <= 0 || speed > kMaxSpeed)
        return refusal("the speed takes mm/s above 0 and at most 30000, not \"" +
                       std::string(speedText) + "\"");
    traffic_.enqueue(*vehicle, speed);
    return QJsonObject{{"ok", true},
                       {"vehicle", QString::fromStdString(vehicle->code)},
                       {"speed", speed},
                       {"queued", traffic_.queued()}};
}

} // namespace lanesim
