// lanesim: the lane simulator's command line.

#include "tools/lanesim/Catalogue.h"
#include "tools/lanesim/CommandLine.h"
#include "tools/lanesim/LaneConfig.h"
#include "tools/lanesim/PassageRecorder.h"
#include "tools/lanesim/ServeCommand.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kExitFailure = 1; // the run went wrong
constexpr int kExitUsage = 2;   // the command line was wrong

// On failure the reason has already gone to stderr and the optional is empty, so a caller only has
// to choose its exit code. An empty path selects the default catalogue.
std::optional<lanesim::Catalogue> loadCatalogue(const std::string& path) {
    std::string error;
    auto catalogue =
        lanesim::Catalogue::load(path.empty() ? lanesim::defaultCataloguePath() : path, &error);
    if (!catalogue)
        std::fprintf(stderr, "lanesim: %s\n", error.c_str());
    return catalogue;
}

int list(const lanesim::CommandLine& cl) {
    const auto catalogue = loadCatalogue(cl.cataloguePath);
    if (!catalogue)
        return kExitFailure;
    // The column widths here must match those of the row format in the loop, or the headings drift
    // away from their columns.
    std::printf("%-5s %4s %7s %6s %6s  %s\n", "code", "type", "length", "width", "height", "name");
    for (const auto& vehicle : catalogue->vehicles()) {
        // The printed dimensions are worked out from the vehicle's boxes on every run, so a
        // changed box shows up here without any other edit.
        const auto truth = lanesim::computeTruth(vehicle.boxes);
        std::printf("%-5s %4d %7d %6d %6d  %s (%s)\n", vehicle.code.c_str(), vehicle.measureType,
                    truth.length, truth.width, truth.height, vehicle.name.c_str(),
                    vehicle.description.c_str());
    }
    return 0;
}

int record(const lanesim::CommandLine& cl) {
    const auto catalogue = loadCatalogue(cl.cataloguePath);
    if (!catalogue)
        return kExitFailure;
    const auto* vehicle = catalogue->find(cl.vehicle);
    if (!vehicle) {
        // Collects the codes as a comma-separated list. The parentheses in the loop matter: +
        // binds tighter than ?:, so without them the first code would be dropped.
        std::string known;
        for (const auto& v : catalogue->vehicles())
            known += (known.empty() ? "" : ", ") + v.code;
        std::fprintf(stderr, "lanesim: unknown vehicle \"%s\" (known: %s)\n", cl.vehicle.c_str(),
                     known.c_str());
        // A wrong vehicle code counts as a wrong command line and gives 2; a catalogue, lane file
        // or recording that fails gives 1.
        return kExitUsage;
    }
    std::string error;
    const auto lane = lanesim::loadLaneConfig(
        cl.iniPath.empty() ? lanesim::defaultLaneIniPath() : cl.iniPath, &error);
    if (!lane) {
        std::fprintf(stderr, "lanesim: %s\n", error.c_str());
        return kExitFailure;
    }
    const auto passage = lanesim::recordPassage(*vehicle, *lane, cl.options, cl.outDir, &error);
    if (!passage) {
        std::fprintf(stderr, "lanesim: %s\n", error.c_str());
        return kExitFailure;
    }
    std::printf("%s\n", passage->basePath.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = lanesim::parseCommandLine(args);
    if (!parsed.commandLine) {
        std::fprintf(stderr, "lanesim: %s\n%s", parsed.error.c_str(), lanesim::usageText().c_str());
        return kExitUsage;
    }
    // Help leaves the switch and prints the usage text to stdout with exit code 0, whereas a
    // command line that cannot be parsed prints it to stderr with 2.
    switch (parsed.commandLine->command) {
    case lanesim::CommandLine::Command::List:
        return list(*parsed.commandLine);
    case lanesim::CommandLine::Command::Record:
        return record(*parsed.commandLine);
    case lanesim::CommandLine::Command::Serve:
        return lanesim::serve(*parsed.commandLine, argc, argv);
    case lanesim::CommandLine::Command::Help:
        break;
    }
    std::printf("%s", lanesim::usageText().c_str());
    return 0;
}
