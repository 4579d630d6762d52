/*
 * Turns the argument list into a CommandLine, or into a message saying what is wrong with it. One
 * table holds, for every option, the function that checks and stores its value and the commands
 * that accept it. parseCommandLine first splits off the command, then parses the remainder with a
 * second parser that knows only that command's options, runs the setters, and finally applies the
 * rules that involve several options. A setter returns empty text for success, and other text is
 * the message for the user. Nothing is printed here.
 */
#include "tools/lanesim/CommandLine.h"

#include <QCommandLineParser>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace lanesim {
namespace {

// The whole text must be the number; from_chars takes no sign for unsigned and no blanks.
template <typename Number> std::optional<Number> parseNumber(const std::string& text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The error code catches empty text and values out of range; the end pointer catches
    // leftovers, as in "12mm", where only the 12 was read.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    // from_chars reads "inf" and "nan" as valid doubles. NaN has to go here because each
    // comparison with it is false, so a range test written as "below min or above max" would let
    // it through.
    if constexpr (std::is_floating_point_v<Number>)
        if (!std::isfinite(value))
            return std::nullopt;
    return value;
}

using OptionSetter = std::function<std::string(CommandLine&, const std::string&)>;

// Which commands take an option.
enum Use : unsigned { kList = 1, kRecord = 2, kServe = 4 };

// use combines the Use bits. An option left at 0 would be unknown to every command.
struct Option {
    OptionSetter set;
    unsigned use = 0;
    bool takesValue = true; // false: a flag, set is called with an empty value
};

// Stores whatever text it gets, even an empty one; the commands that need a value check for that
// at the end.
OptionSetter text(std::string CommandLine::*member) {
    return [member](CommandLine& cl, const std::string& value) {
        cl.*member = value;
        return std::string();
    };
}

// A real-valued option that must satisfy valid; problem names the rule in the message.
OptionSetter real(double& (*field)(CommandLine&), bool (*valid)(double), const char* problem) {
    // The target is written only after both checks, so a refused value changes nothing. The lambda
    // keeps the problem pointer and not a copy of the text, so it has to be a string literal or
    // live equally long.
    return [=](CommandLine& cl, const std::string& value) -> std::string {
        const auto number = parseNumber<double>(value);
        if (!number || !valid(*number))
            return std::string(problem) + ", not \"" + value + "\"";
        field(cl) = *number;
        return {};
    };
}

// A whole-number option from min to max.
OptionSetter whole(void (*store)(CommandLine&, int), int min, int max, const char* problem) {
    // Both limits are included in the allowed range.
    return [=](CommandLine& cl, const std::string& value) -> std::string {
        const auto number = parseNumber<int>(value);
        if (!number || *number < min || *number > max)
            return std::string(problem) + ", not \"" + value + "\"";
        store(cl, *number);
        return {};
    };
}

// Built on the first call and shared from then on. The map is sorted by name, so the setters run
// in alphabetical order whatever order the user typed; a setter must not rely on another having
// run before it. The keys carry the leading "--", which the Qt parser wants removed.
const std::map<std::string, Option>& allOptions() {
    static const std::map<std::string, Option> options{
        {"--vehicle", {text(&CommandLine::vehicle), kRecord | kServe}},
        {"--out", {text(&CommandLine::outDir), kRecord}},
        {"--ini", {text(&CommandLine::iniPath), kRecord | kServe}},
        {"--catalogue", {text(&CommandLine::cataloguePath), kList | kRecord | kServe}},
        {"--speed",
         {real([](CommandLine& cl) -> double& { return cl.options.speed; },
               [](double v) { return v > 0 && v <= 30000; },
               "--speed takes mm/s above 0 and at most 30000"),
          kRecord | kServe}},
        {"--speed-jitter",
         {real([](CommandLine& cl) -> double& { return cl.options.speedJitter; },
               [](double v) { return v >= 0 && v < 1; },
               "--speed-jitter takes a fraction from 0 to below 1"),
          kRecord}},
        {"--noise",
         {real([](CommandLine& cl) -> double& { return cl.options.noise.sigma; },
               [](double v) { return v >= 0 && v <= 1000; }, "--noise takes mm from 0 to 1000"),
          kRecord | kServe}},
        {"--dropout",
         {real([](CommandLine& cl) -> double& { return cl.options.noise.dropoutProbability; },
               [](double v) { return v >= 0 && v <= 1; },
               "--dropout takes a probability from 0 to 1"),
          kRecord | kServe}},
        {"--blind-beam",
         {[](CommandLine& cl, const std::string& value) -> std::string {
              // SIDE:STEP, e.g. left:300
              const auto colon = value.find(':');
              // "left:300" splits into "left" and 300. Without a colon the whole text becomes the
              // side and step stays at -1, so the test below refuses it.
              const std::string side = value.substr(0, colon);
              int step = -1;
              // A step that is not a number becomes -1 as well, which leaves one range check for
              // every kind of bad step.
              if (colon != std::string::npos)
                  step = parseNumber<int>(value.substr(colon + 1)).value_or(-1);
              if ((side != "left" && side != "right") || step < 0 || step > 528)
                  return "--blind-beam takes left:STEP or right:STEP with a step from 0 to 528, not \"" +
                         value + "\"";
              (side == "left" ? cl.options.noise.blindLeftStep : cl.options.noise.blindRightStep) = step;
              return {};
          },
          kRecord | kServe}},
        {"--lateral-offset",
         {real([](CommandLine& cl) -> double& { return cl.options.lateralOffset; },
               [](double v) { return std::fabs(v) <= 2000; },
               "--lateral-offset takes mm from -2000 to 2000"),
          kRecord}},
        {"--seed",
         {[](CommandLine& cl, const std::string& value) -> std::string {
              // The full unsigned 64-bit range is allowed. "-1" is refused and does not wrap round
              // to a huge seed.
              const auto seed = parseNumber<std::uint64_t>(value);
              if (!seed)
                  return "--seed takes a whole number from 0 up, not \"" + value + "\"";
              cl.options.seed = *seed;
              return {};
          },
          kRecord | kServe}},
        // Fixes what a passage otherwise draws from its seed: every scanner's phase (one value
        // for all, or left,right,front) with exact clocks, and the approach.
        {"--phase",
         {[](CommandLine& cl, const std::string& value) -> std::string {
              std::vector<double> phases;
              bool valid = true;
              // Empty pieces are kept by the split, so "0.1,,0.3" has three pieces and fails on
              // the middle one instead of passing as two.
              for (const QString& piece : QString::fromStdString(value).split(QLatin1Char(','))) {
                  const auto phase = parseNumber<double>(piece.toStdString());
                  // Once false, valid stays false. A bad piece still adds a 0 to the list, which
                  // is harmless because the list is emptied below.
                  valid = valid && phase && *phase >= 0 && *phase < 1;
                  phases.push_back(phase.value_or(0));
              }
              // Emptying the list makes the size check fail, so a bad fraction and a wrong number
              // of fractions share one message.
              if (!valid)
                  phases.clear();
              if (phases.size() != 1 && phases.size() != 3)
                  return "--phase takes a fraction of a scan from 0 to below 1, or three of them "
                         "(left,right,front), not \"" + value + "\"";
              if (phases.size() == 1)
                  phases.assign(3, phases.front());
              // Starts from the timing set so far, or a default one, so an approach given as well
              // is kept. value_or makes its copy before emplace replaces the old value. Without
              // either option timing stays empty, and the passage draws its timing from the seed.
              PassageTiming& timing = cl.options.timing.emplace(cl.options.timing.value_or(PassageTiming{}));
              timing.left = {phases[0], 0};
              timing.right = {phases[1], 0};
              timing.front = {phases[2], 0};
              return {};
          },
          kRecord | kServe}},
        {"--approach",
         {[](CommandLine& cl, const std::string& value) -> std::string {
              const auto mm = parseNumber<double>(value);
              if (!mm || *mm < 0 || *mm > 20000)
                  return "--approach takes mm from 0 to 20000, not \"" + value + "\"";
              // Same pattern as for the phases: only the approach changes here, and phases set by
              // the other option survive in either order.
              PassageTiming& timing = cl.options.timing.emplace(cl.options.timing.value_or(PassageTiming{}));
              timing.approach = *mm;
              return {};
          },
          kRecord | kServe}},
        {"--after",
         {real([](CommandLine& cl) -> double& { return cl.serve.after; },
               [](double v) { return v >= 0 && v <= 86400; },
               "--after takes seconds from 0 to 86400"),
          kServe}},
        {"--count",
         {whole([](CommandLine& cl, int n) { cl.serve.count = n; }, 0, 10000,
                "--count takes a whole number from 0 to 10000"),
          kServe}},
        {"--control",
         {whole([](CommandLine& cl, int n) { cl.serve.controlPort = n; }, 0, 65535,
                "--control takes a port from 0 (any free port) to 65535"),
          kServe}},
        {"--serial",
         {[](CommandLine& cl, const std::string&) {
              cl.serve.serial = true;
              return std::string();
          },
          kServe, false}},
        {"--instruments",
         {[](CommandLine& cl, const std::string&) {
              cl.serve.instruments = true;
              return std::string();
          },
          kServe, false}},
        {"--instrument-links",
         {[](CommandLine& cl, const std::string& value) -> std::string {
              // Reached by an empty argument or by "--instrument-links=", which the parser accepts
              // as a value.
              if (value.empty())
                  return "--instrument-links takes a folder";
              cl.serve.instrumentLinks = value;
              // Links point at the instruments' pseudo-terminals, so asking for them switches the
              // instruments on without the separate flag.
              cl.serve.instruments = true;
              return std::string();
          },
          kServe}},
        {"--cameras",
         {[](CommandLine& cl, const std::string&) {
              cl.serve.cameras = true;
              return std::string();
          },
          kServe, false}},
        {"--camera-digest",
         {[](CommandLine& cl, const std::string&) {
              // Choosing the login method switches the cameras on too, so the order or absence of
              // the plain camera flag does not matter.
              cl.serve.cameras = true;
              cl.serve.cameraDigest = true;
              return std::string();
          },
          kServe, false}},
    };
    return options;
}

// The missing command line is what marks a failure; a success carries an empty message.
CommandLineResult failure(std::string message) {
    return {std::nullopt, std::move(message)};
}

// How an option is written on the command line, from the name the parser reports.
std::string spelled(const QString& name) {
    // "x" is shown as "-x" and "sped" as "--sped", since the parser reports names without their
    // dashes.
    return (name.size() == 1 ? "-" : "--") + name.toStdString();
}

} // namespace

CommandLineResult parseCommandLine(std::span<const std::string> args) {
    CommandLine cl;
    // The emptiness test must come first, as args[0] does not exist otherwise. Help counts as
    // success, with the command left at its initial value. It is recognised only as the first
    // argument: "list --help" ends as an unknown option.
    if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h")
        return {cl, {}};
    // Qt's parser takes the first entry for the program name and skips it, so one is put in front.
    QStringList arguments{QStringLiteral("lanesim")};
    for (const std::string& arg : args)
        arguments << QString::fromStdString(arg);

    // The command is the first positional argument; whatever follows it is the command's.
    QCommandLineParser commandParser;
    commandParser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("list, record or serve"));
    // Without this mode the parser would try to interpret "--speed" in "record --speed 500" itself
    // and fail, because it has no options defined.
    commandParser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // An option in front of the command, as in "--seed 5 record", fails here and is reported as
    // the unknown command "--seed".
    if (!commandParser.parse(arguments) || commandParser.positionalArguments().isEmpty())
        return failure("unknown command \"" + args[0] + "\"");
    QStringList rest = commandParser.positionalArguments();
    // Taking the command out leaves exactly its own arguments in rest for the second parser.
    const std::string command = rest.takeFirst().toStdString();
    unsigned use = 0;
    if (command == "list") {
        cl.command = CommandLine::Command::List;
        use = kList;
    } else if (command == "record") {
        cl.command = CommandLine::Command::Record;
        use = kRecord;
    } else if (command == "serve") {
        cl.command = CommandLine::Command::Serve;
        use = kServe;
    } else {
        return failure("unknown command \"" + command + "\"");
    }

    QCommandLineParser parser;
    // Registering only this command's options makes the parser itself refuse the others: "--out"
    // after serve gets the same message as a misspelled option.
    for (const auto& [name, option] : allOptions())
        if (option.use & use) {
            const QString bare = QString::fromStdString(name.substr(2));
            // The value name is what makes Qt expect a value; an option created without one is a
            // flag.
            parser.addOption(option.takesValue ? QCommandLineOption(bare, {}, QStringLiteral("VALUE"))
                                               : QCommandLineOption(bare));
        }
    if (!parser.parse(QStringList{QStringLiteral("lanesim")} + rest)) {
        if (!parser.unknownOptionNames().isEmpty())
            return failure("unknown option \"" + spelled(parser.unknownOptionNames().first()) +
                           "\" for " + command);
        // A value can only be missing after the last argument.
        if (parser.errorText().startsWith(QStringLiteral("Missing value")))
            return failure(rest.last().toStdString() + " needs a value");
        // Left for the parser's other complaints, such as a value attached to a flag in
        // "--serial=1".
        return failure(parser.errorText().toStdString());
    }
    // No command takes plain words, so "serve fast" is refused with "fast" named as the unknown
    // option.
    if (!parser.positionalArguments().isEmpty())
        return failure("unknown option \"" + parser.positionalArguments().first().toStdString() +
                       "\" for " + command);

    // Remembers which options were typed. The stored values cannot tell this, because a user may
    // type a value equal to the default.
    std::set<std::string> given;
    for (const auto& [name, option] : allOptions()) {
        const QString bare = QString::fromStdString(name.substr(2));
        // The command's bit is tested first because asking Qt about an option that was never
        // registered prints a warning.
        if (!(option.use & use) || !parser.isSet(bare))
            continue;
        // A flag gets a list with one empty text so that its setter runs once. A repeated option
        // yields all its values in the order typed: each is checked, and the last one remains in
        // force.
        const QStringList values = option.takesValue ? parser.values(bare) : QStringList{QString()};
        for (const QString& value : values)
            if (std::string problem = option.set(cl, value.toStdString()); !problem.empty())
                return failure(problem);
        given.insert(name);
    }
    // Emptiness is tested rather than presence, so "--out" with an empty value is refused like a
    // missing one.
    if (cl.command == CommandLine::Command::Record) {
        if (cl.vehicle.empty())
            return failure("record needs --vehicle CODE");
        if (cl.outDir.empty())
            return failure("record needs --out DIR");
    }
    if (cl.command == CommandLine::Command::Serve) {
        // Without a vehicle these two would be silently ignored, so they are refused instead. This
        // looks at what was typed, as the speed always holds some value.
        if (cl.vehicle.empty() && (given.count("--speed") || given.count("--count")))
            return failure("serve: --speed and --count describe the vehicles of --vehicle CODE");
        // Naming a vehicle means one passage unless a number was typed; an explicit "--count 0" is
        // kept as 0.
        if (!cl.vehicle.empty() && !given.count("--count"))
            cl.serve.count = 1;
    }
    return {cl, {}};
}

// The limits and defaults in this text are written out by hand and not taken from the option table
// or from CommandLine, so a change to either has to be repeated here.
std::string usageText() {
    return "usage:\n"
           "  lanesim list [--catalogue PATH]\n"
           "  lanesim record --vehicle CODE --out DIR [--speed MM_PER_S] [--seed N]\n"
           "                 [--ini PATH] [--catalogue PATH] [--noise MM] [--dropout P]\n"
           "                 [--lateral-offset MM] [--speed-jitter F] [--blind-beam SIDE:STEP]\n"
           "                 [--phase P|L,R,F] [--approach MM]\n"
           "  lanesim serve [--ini PATH] [--vehicle CODE [--speed MM_PER_S] [--count N]]\n"
           "                [--after SECONDS] [--control PORT] [--serial] [--instruments] [--cameras]\n"
           "                [--camera-digest] [--instrument-links DIR]\n"
           "                [--seed N] [--noise MM] [--dropout P] [--blind-beam SIDE:STEP] [--catalogue PATH]\n"
           "                [--phase P|L,R,F] [--approach MM]\n"
           "record drives a catalogue vehicle through the simulated lane and writes the passage\n"
           "under DIR/Datas/n/ with its truth file; it prints the passage base path.\n"
           "serve plays the lane's three ROD4 scanners live for a station: TCP servers at the\n"
           "ini's section TCP addresses (port 0: any free port, the same for both side\n"
           "scanners), or pseudo-terminals with --serial; --instruments adds the light curtain,\n"
           "distance sensor, axle treadle, weighing indicator and serial LED board on\n"
           "pseudo-terminals (their paths in the \"listening\" line; with --instrument-links DIR, links\n"
           "DIR/weighing and so on that follow a line taken down and up by the control channel's\n"
           "\"line INSTRUMENT down|up\"); --cameras the two lane cameras,\n"
           "HTTP on 127.0.0.1 (GET /snapshot.jpg, login admin:plover by HTTP Basic authentication, by\n"
           "Digest with --camera-digest, which implies --cameras). The lane stays empty for --after\n"
           "seconds (12), then drives --count vehicles (1 with --vehicle) one after another;\n"
           "the control channel on 127.0.0.1:PORT takes \"vehicle CODE SPEED\", \"link SCANNER FAULT\",\n"
           "\"line INSTRUMENT FAULT\", \"status\" and \"quit\" lines. Events are printed as JSON\n"
           "lines; SIGINT or SIGTERM stop it.\n"
           "Each passage starts its vehicle at a random approach (1000 to 3000 mm before the side\n"
           "plane) and runs each scanner on a clock of its own (random phase, rate within 100 ppm),\n"
           "all drawn from the seed; --phase fixes the scanners' phases (a fraction of a scan) with\n"
           "exact clocks, --approach the approach (1500 with --phase alone). serve draws the approach\n"
           "per vehicle and the side scanners' clocks once, against the front scanner's.\n"
           "Defaults: speed 1000 mm/s, seed 1, noise 10 mm, dropout 0.002, offset 0, jitter 0,\n"
           "the shipped lane ini and vehicle catalogue.\n";
}

} // namespace lanesim
