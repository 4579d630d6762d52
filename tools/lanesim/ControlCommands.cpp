#include "tools/lanesim/ControlCommands.h"

#include "tools/lanesim/Clearance.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace lanesim {
namespace {

constexpr double kMaxSpeed = 30000; // mm/s, as `record --speed` allows

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    while (!line.empty()) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos)
            break;
        line.remove_prefix(start);
        const auto end = std::min(line.find_first_of(" \t"), line.size());
        out.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    return out;
}

QJsonObject refusal(const std::string& message) {
    return QJsonObject{{"ok", false}, {"error", QString::fromStdString(message)}};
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
    if (w[0] == "link") {
        if (w.size() != 3)
            return {refusal("usage: link left|right|front up|down|garbage")};
        if (!linkControl_)
            return {refusal("this lane has no scanner links to control")};
        if (const std::string error = linkControl_(w[1], w[2]); !error.empty())
            return {refusal(error)};
        return {QJsonObject{{"ok", true},
                            {"scanner", QString::fromUtf8(w[1].data(), static_cast<qsizetype>(w[1].size()))},
                            {"link", QString::fromUtf8(w[2].data(), static_cast<qsizetype>(w[2].size()))}}};
    }
    if (w[0] == "line") {
        if (w.size() != 3)
            return {refusal("usage: line lightCurtain|pinSensor|axleDistance|weighing|ledBoard down|up")};
        if (!lineControl_)
            return {refusal("this lane has no serial instruments (serve --instruments)")};
        if (const std::string error = lineControl_(w[1], w[2]); !error.empty())
            return {refusal(error)};
        return {QJsonObject{{"ok", true},
                            {"instrument", QString::fromUtf8(w[1].data(), static_cast<qsizetype>(w[1].size()))},
                            {"line", QString::fromUtf8(w[2].data(), static_cast<qsizetype>(w[2].size()))}}};
    }
    if (w[0] == "status" && w.size() == 1)
        return {status_()};
    if (w[0] == "quit" && w.size() == 1)
        return {QJsonObject{{"ok", true}, {"quit", true}}, true};
    return {refusal("unknown command \"" + std::string(line) +
                    "\"; known: vehicle CODE SPEED, link SCANNER FAULT, line INSTRUMENT FAULT, status, quit")};
}

QJsonObject ControlCommands::queueVehicle(std::string_view code, std::string_view speedText) {
    const VehicleModel* vehicle = catalogue_.find(code);
    if (!vehicle)
        return refusal("unknown vehicle \"" + std::string(code) + "\"");
    if (lane_)
        if (const std::string problem = clearanceProblem(*lane_, *vehicle); !problem.empty())
            return refusal(problem);
    double speed = 0;
    const char* end = speedText.data() + speedText.size();
    const auto [ptr, ec] = std::from_chars(speedText.data(), end, speed);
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
