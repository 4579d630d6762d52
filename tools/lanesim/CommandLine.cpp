#include "tools/lanesim/CommandLine.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace lanesim {
namespace {

// The whole text must be the number; from_chars takes no sign for unsigned and no blanks.
template <typename Number> std::optional<Number> parseNumber(const std::string& text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    if constexpr (std::is_floating_point_v<Number>)
        if (!std::isfinite(value))
            return std::nullopt;
    return value;
}

using OptionSetter = std::function<std::string(CommandLine&, const std::string&)>;

OptionSetter text(std::string CommandLine::*member) {
    return [member](CommandLine& cl, const std::string& value) {
        cl.*member = value;
        return std::string();
    };
}

// A real-valued option that must satisfy valid; problem names the rule in the message.
OptionSetter real(double& (*field)(CommandLine&), bool (*valid)(double), const char* problem) {
    return [=](CommandLine& cl, const std::string& value) -> std::string {
        const auto number = parseNumber<double>(value);
        if (!number || !valid(*number))
            return std::string(problem) + ", not \"" + value + "\"";
        field(cl) = *number;
        return {};
    };
}

const std::map<std::string, OptionSetter>& recordOptions() {
    static const std::map<std::string, OptionSetter> options{
        {"--vehicle", text(&CommandLine::vehicle)},
        {"--out", text(&CommandLine::outDir)},
        {"--ini", text(&CommandLine::iniPath)},
        {"--catalogue", text(&CommandLine::cataloguePath)},
        {"--speed", real([](CommandLine& cl) -> double& { return cl.options.speed; },
                         [](double v) { return v > 0 && v <= 30000; },
                         "--speed takes mm/s above 0 and at most 30000")},
        {"--speed-jitter", real([](CommandLine& cl) -> double& { return cl.options.speedJitter; },
                                [](double v) { return v >= 0 && v < 1; },
                                "--speed-jitter takes a fraction from 0 to below 1")},
        {"--noise",
         real([](CommandLine& cl) -> double& { return cl.options.noise.sigma; },
              [](double v) { return v >= 0 && v <= 1000; }, "--noise takes mm from 0 to 1000")},
        {"--dropout",
         real([](CommandLine& cl) -> double& { return cl.options.noise.dropoutProbability; },
              [](double v) { return v >= 0 && v <= 1; },
              "--dropout takes a probability from 0 to 1")},
        {"--lateral-offset",
         real([](CommandLine& cl) -> double& { return cl.options.lateralOffset; },
              [](double v) { return std::fabs(v) <= 2000; },
              "--lateral-offset takes mm from -2000 to 2000")},
        {"--seed",
         [](CommandLine& cl, const std::string& value) -> std::string {
             const auto seed = parseNumber<std::uint64_t>(value);
             if (!seed)
                 return "--seed takes a whole number from 0 up, not \"" + value + "\"";
             cl.options.seed = *seed;
             return {};
         }},
    };
    return options;
}

CommandLineResult failure(std::string message) {
    return {std::nullopt, std::move(message)};
}

} // namespace

CommandLineResult parseCommandLine(std::span<const std::string> args) {
    CommandLine cl;
    if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h")
        return {cl, {}};
    if (args[0] == "list") {
        cl.command = CommandLine::Command::List;
    } else if (args[0] == "record") {
        cl.command = CommandLine::Command::Record;
    } else {
        return failure("unknown command \"" + args[0] + "\"");
    }

    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& name = args[i];
        const auto& options = recordOptions();
        const auto option = options.find(name);
        // list understands only where the catalogue is.
        const bool allowed = option != options.end() &&
                             (cl.command == CommandLine::Command::Record || name == "--catalogue");
        if (!allowed)
            return failure("unknown option \"" + name + "\" for " + args[0]);
        if (i + 1 >= args.size())
            return failure(name + " needs a value");
        if (std::string problem = option->second(cl, args[++i]); !problem.empty())
            return failure(problem);
    }
    if (cl.command == CommandLine::Command::Record) {
        if (cl.vehicle.empty())
            return failure("record needs --vehicle CODE");
        if (cl.outDir.empty())
            return failure("record needs --out DIR");
    }
    return {cl, {}};
}

std::string usageText() {
    return "usage:\n"
           "  lanesim list [--catalogue PATH]\n"
           "  lanesim record --vehicle CODE --out DIR [--speed MM_PER_S] [--seed N]\n"
           "                 [--ini PATH] [--catalogue PATH] [--noise MM] [--dropout P]\n"
           "                 [--lateral-offset MM] [--speed-jitter F]\n"
           "record drives a catalogue vehicle through the simulated lane and writes the passage\n"
           "under DIR/Datas/n/ with its truth file; it prints the passage base path.\n"
           "Defaults: speed 1000 mm/s, seed 1, noise 10 mm, dropout 0.002, offset 0, jitter 0,\n"
           "the shipped lane ini and vehicle catalogue.\n";
}

} // namespace lanesim
