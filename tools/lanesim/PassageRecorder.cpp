/*
 * Drives a simulated vehicle through the lane and has a LiveStation record it. Options and
 * clearance are checked before anything is written; then empty-lane scans give the side
 * backgrounds, which go both to disk and into the station. The drive merges three scanner clocks
 * into one time order and feeds the station one scan at a time until it reports an end or the
 * vehicle is too far past. The station's paths and counts fill the result, from which the truth
 * file is written last.
 */
#include "tools/lanesim/PassageRecorder.h"

#include "tools/lanesim/Clearance.h"

#include "engine/BackgroundAccumulator.h"
#include "engine/RecordFiles.h"
#include "platform/Logging.h"
#include "tools/lanesim/LiveStation.h"
#include "tools/lanesim/SpeedProfile.h"
#include "tools/lanesim/TruthFile.h"

#include <cmath>
#include <filesystem>

namespace lanesim {
namespace {

constexpr int kBackgroundSeconds = 10;   // what the station's side units accumulate
// Past the vehicle's length, how far the front face may travel beyond the side plane before
// a passage that never ends counts as a failure (the station needs 29 empty scans, ~1.2 m at
// 1 m/s, to see the vehicle gone).
constexpr double kLeaveAllowance = 20000; // mm
// A first background scan with a lost echo does not count, so the accumulation may need more
// scans than it averages; past this many the scanners are taken as blind.
constexpr int kBackgroundScanLimit = 10 * kBackgroundSeconds * 25;
// Keeps the speed profile's phases apart from the noise of the same seed.
constexpr std::uint64_t kSpeedSeedSalt = 0x5bd1e9955bd1e995ull;

// Returns an empty string when the options are usable. The tests read !(x > 0) rather than x <= 0
// because comparisons with NaN are false, so NaN is refused too.
std::string optionsProblem(const PassageOptions& options) {
    if (!(options.speed > 0))
        return "the speed must be positive";
    if (!(options.speedJitter >= 0 && options.speedJitter < 1))
        return "the speed jitter must be a fraction in [0, 1)";
    if (!(options.noise.sigma >= 0))
        return "the noise must not be negative";
    if (!(options.noise.dropoutProbability >= 0 && options.noise.dropoutProbability <= 1))
        return "the dropout probability must lie in [0, 1]";
    if (options.timing) {
        const PassageTiming& t = *options.timing;
        if (!(t.approach >= 0))
            return "the approach must not be negative";
        for (const ScannerClock* clock : {&t.left, &t.right, &t.front})
            if (!(clock->phase >= 0 && clock->phase < 1) || !(std::fabs(clock->rateError) < 1e5))
                return "a scanner's phase must lie in [0, 1) and its rate error within 100000 ppm";
    }
    return {};
}

bool makeDirectory(const std::filesystem::path& dir, std::string& error) {
    std::error_code ec;
    // create_directories returns false for a directory that already exists, so success is judged
    // from ec and the check below instead.
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        error = "cannot create the directory " + dir.string() + (ec ? ": " + ec.message() : "");
        return false;
    }
    return true;
}

// The empty lane averaged the way a side unit builds its background.
struct Backgrounds {
    std::vector<int> left;
    std::vector<int> right;
};

// timeStamp advances by one scan period for each scan taken, whether it counted or not, so the
// caller's clock goes on from where the empty lane ended.
std::optional<Backgrounds> accumulateBackgrounds(LaneScanner& scanner, double& timeStamp) {
    const auto& cal = scanner.lane().calibration;
    engine::BackgroundAccumulator left;
    engine::BackgroundAccumulator right;
    left.allocate(cal.left.count);
    right.allocate(cal.right.count);
    LaneScan scan;
    for (int scans = 0; !left.isReady() || !right.isReady(); ++scans) {
        // The limit is 10 * 10 * 25 = 2500 scans. The loop condition is tested first, so
        // backgrounds completed by the 2500th scan still count.
        if (scans == kBackgroundScanLimit)
            return std::nullopt;
        scanner.scan(std::nullopt, scan);
        if (!left.isReady())
            left.addScan(scan.left, kBackgroundSeconds);
        if (!right.isReady())
            right.addScan(scan.right, kBackgroundSeconds);
        timeStamp += kScanPeriod;
    }
    return Backgrounds{left.ranges(), right.ranges()};
}

// Without entryTime the clock is read at the call, which comes at the station's rising edge; a
// fixed entryTime keeps the name independent of when the simulation runs.
std::string entryBaseName(int measureType, const std::optional<std::time_t>& entryTime) {
    const std::time_t now = entryTime.value_or(std::time(nullptr));
    std::tm local{};
    localtime_r(&now, &local);
    return engine::passageBaseName(measureType, local);
}

} // namespace

std::optional<RecordedPassage> recordPassage(const VehicleModel& vehicle, const LaneConfig& lane,
                                             const PassageOptions& options,
                                             const std::string& outDir, std::string* error) {
    std::string message;
    auto fail = [&](std::string text) -> std::optional<RecordedPassage> {
        if (error)
            *error = std::move(text);
        return std::nullopt;
    };
    if (const std::string problem = optionsProblem(options); !problem.empty())
        return fail(problem);
    if (const std::string problem = clearanceProblem(lane, vehicle); !problem.empty())
        return fail(problem);
    const std::filesystem::path out(outDir);
    if (!makeDirectory(out / "Datas" / std::to_string(vehicle.measureType), message) ||
        !makeDirectory(out / "Background", message))
        return fail(message);

    const auto& cal = lane.calibration;
    LaneScanner scanner(lane, options.noise, options.seed);
    double timeStamp = options.startTime;
    std::optional<Backgrounds> backgrounds = accumulateBackgrounds(scanner, timeStamp);
    if (!backgrounds)
        return fail("the side backgrounds never completed: the scanners see no empty lane");
    const std::string leftBkg = outDir + "/" + engine::kLeftBackgroundFile;
    const std::string rightBkg = outDir + "/" + engine::kRightBackgroundFile;
    // Must happen before the station is built, since its construction moves both background
    // vectors away.
    if (!engine::writeBackgroundFile(leftBkg, cal.left.start, cal.left.end, backgrounds->left) ||
        !engine::writeBackgroundFile(rightBkg, cal.right.start, cal.right.end, backgrounds->right))
        return fail("cannot write the background files under " + outDir + "/Background");

    RecordedPassage recorded;
    // Needed before the station: pinOffset decides whether it records the curtain, and the length
    // sets the give-up position.
    recorded.truth = computeTruth(vehicle.boxes);
    // The callback fills recorded.baseName when the station opens its files. It holds recorded by
    // reference, which works because recorded is declared first and so outlives the station.
    LiveStation station(cal, std::move(backgrounds->left), std::move(backgrounds->right), [&] {
        recorded.baseName = entryBaseName(vehicle.measureType, options.entryTime);
        return outDir + "/" + recorded.baseName;
    }, recorded.truth.pinOffset.has_value());

    const SpeedProfile speed(options.speed, options.speedJitter, options.seed ^ kSpeedSeedSalt);
    recorded.timing = options.timing.value_or(drawPassageTiming(options.seed));
    const PassageTiming& timing = recorded.timing;
    const double sidePlane = cal.front.front2Start;
    // Lane positions fall as the vehicle drives. With the side plane at 10000 and a length of
    // 12000 this is 10000 - 12000 - 20000 = -22000; an approach of 3000 starts the front face at
    // 13000, so the drive is given up after 35000 mm of travel.
    const double giveUpPosition = sidePlane - recorded.truth.length - kLeaveAllowance;
    const double startTime = timeStamp; // the vehicle's front face is `approach` short of the plane
    // Each scanner scans on its own clock; the scans of all three are taken in time order.
    using Scanner = LaneScanner::Scanner;
    struct Clocked {
        Scanner scanner;
        const ScannerClock* clock;
        long next = 0; // the scanner's next scan
    } clocks[] = {{Scanner::Left, &timing.left}, {Scanner::Right, &timing.right},
                  {Scanner::Front, &timing.front}};
    LaneScan scan;
    while (station.step() == LiveStation::Step::Waiting ||
           station.step() == LiveStation::Step::Recording) {
        // Picks the clock whose next scan is earliest: with left at 0.040, right at 0.013 and
        // front at 0.027 the right one is due. The comparison is strict, so a tie goes left,
        // right, front, and the side scans are then processed before that front scan's position is
        // known.
        Clocked* due = &clocks[0];
        for (Clocked& c : clocks)
            if (c.clock->scanTime(c.next) < due->clock->scanTime(due->next))
                due = &c;
        const double driveTime = due->clock->scanTime(due->next);
        // Advanced only after driveTime was read; scanOne below gets next - 1, the index of the
        // scan being taken.
        ++due->next;
        const double position = sidePlane + timing.approach - speed.travelled(driveTime);
        if (position < giveUpPosition) {
            return fail(station.step() == LiveStation::Step::Waiting
                            ? "the station never saw " + vehicle.code + " enter the lane"
                            : "the station never saw " + vehicle.code + " leave the lane");
        }
        scanner.scanOne(due->scanner, VehiclePlacement{vehicle.boxes, position, options.lateralOffset}, scan,
                        due->next - 1);
        // Drive time counts from the start of the drive; the offset makes these stamps continue
        // after the background scans.
        const double stamp = startTime + driveTime;
        if (due->scanner == Scanner::Front)
            station.processFront(scan.front, scan.curtain, stamp);
        else
            station.processSide(due->scanner == Scanner::Left, due->scanner == Scanner::Left ? scan.left : scan.right, stamp);
    }
    // The loop leaves only Finished or Failed; past this check the passage is complete and its
    // counts are final.
    if (station.step() == LiveStation::Step::Failed)
        return fail(station.error());

    recorded.basePath = station.basePath();
    recorded.truthPath = recorded.basePath + "truth.json";
    recorded.leftLines = station.leftLines();
    recorded.rightLines = station.rightLines();
    recorded.frontLines = station.frontLines();
    recorded.curtainLines = station.curtainLines();
    // The pin is in the curtain when the front face is pinOffset short of the side plane.
    if (recorded.truth.pinOffset)
        recorded.pinPosition = cal.front.front2Start - *recorded.truth.pinOffset;
    // Comes last because it is given recorded, whose paths, line counts and pin position must be
    // filled in first.
    if (!writeTruthFile(vehicle, options, recorded, &message))
        return fail(message);
    qCDebug(lcLaneSim) << "recorded" << vehicle.code.c_str() << "as" << recorded.basePath.c_str()
                       << "lines L/R/F" << recorded.leftLines << recorded.rightLines
                       << recorded.frontLines;
    return recorded;
}

} // namespace lanesim
