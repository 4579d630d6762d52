// profilon-scan: the integrator's check of one scanner at the lane. Connects the scanner the
// station's ini file configures, exactly as the station does, and prints its scans as JSON lines.
//
//   profilon-scan --ini PATH --scanner left|right|front [--count N] [--timeout SECONDS]
//
// Exit status: 0 N scans printed; 1 the scanner does not answer; 3 it answers garbage (telegrams
// the station cannot read); 2 bad usage or a configuration that selects no scanner.

#include "ScanLine.h"

#include "devices/rod4/Rod4Link.h"
#include "devices/rod4/ScanRanges.h"
#include "devices/rsl/RSL430Sensor.h"
#include "devices/sick/SickLMSSensor.h"
#include "engine/StationConfig.h"
#include "platform/Logging.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using devices::scanner::ScanLink;
using engine::FrontModel;

constexpr int kExitNoAnswer = 1;
constexpr int kExitUsage = 2;
constexpr int kExitGarbage = 3;
// Telegrams the station cannot read, in a row, before the scanner counts as answering garbage.
constexpr int kGarbageLimit = 25;
// A ROD4's start sequence itself takes about three seconds before the first scan comes.
constexpr int kRod4StartMs = 3000;

// timeoutMs is in milliseconds although --timeout takes seconds; main converts. It limits the wait
// for the next scan, not the whole run.
struct Options {
    engine::StationConfig config;
    std::string scanner;
    int count = 10;
    int timeoutMs = 5000;
};

// Flushes each line, so that a reader on a pipe sees the scans as they come.
void print(const scancheck::ScanLine& line) {
    std::printf("%s\n", QJsonDocument(scancheck::toJson(line)).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// Hands the code back, so that a check can report and return in one statement.
int fail(int code, const std::string& text) {
    std::fprintf(stderr, "profilon-scan: %s\n", text.c_str());
    return code;
}

// Names the link for messages: the port name for a serial scanner, otherwise address:port.
std::string where(const engine::ScannerLinkConfig& link) {
    return link.serial ? link.serialPort : link.address + ":" + std::to_string(link.port);
}

const char* modelName(FrontModel model) { return devices::scanner::frontModelParameters(model).name; }

// What one telegram gave the check.
enum class Seen {
    Printed, // a scan, printed
    Nothing, // an answer to a command, half of a scan
    Garbage, // a telegram the station cannot read
    Refused, // the scanner is set up otherwise than the station expects: the check ends
};

// What runCheck leaves for the caller to judge. The counters tell why the check itself stopped the
// loop, while end tells how the link's loop finished, so the callers look at the counters first.
// printed can be compared with the wanted count even when the link was lost.
struct CheckRun {
    ScanLink::LoopEnd end = ScanLink::LoopEnd::Stopped;
    int printed = 0;
    int garbageInARow = 0;
    bool refused = false;
};

// The station's receive loop on this thread, with a watchdog that ends it when no scan came
// within the time-out (and the start's own time before the first one).
CheckRun runCheck(ScanLink& link, const Options& o, int startMs, const std::function<Seen(const std::string&)>& take) {
    CheckRun run;
    // Shared by both threads: the watchdog and the telegram hook clear it, and link.acquire gets
    // it as its sign to go on. It is atomic because it is not always read under the mutex.
    std::atomic<bool> running{true};
    std::mutex mutex;
    std::condition_variable wake;
    // The first scan gets the start time on top: with the default 5000 ms a ROD4 has 8000 ms until
    // its first scan and 5000 ms for each one after that. The deadline is read and moved under the
    // mutex.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(o.timeoutMs + startMs);
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        while (running) {
            if (std::chrono::steady_clock::now() > deadline) {
                running = false;
                break;
            }
            // Releases the mutex while waiting, which lets the hook take telegrams. A passed
            // deadline is noticed about 100 ms late at worst, unless a telegram is being handled.
            wake.wait_for(lock, std::chrono::milliseconds(100));
        }
    });
    ScanLink::AcquireHooks hooks;
    hooks.telegram = [&](const std::string& telegram) {
        // Held while take decodes and prints, so the watchdog cannot judge the deadline halfway
        // through a telegram that is about to move it.
        std::lock_guard lock(mutex);
        switch (take(telegram)) {
        case Seen::Printed:
            run.garbageInARow = 0;
            // A printed scan alone moves the deadline. A scanner that sends just garbage or
            // command answers still runs into the time-out, even when the garbage comes too slowly
            // to reach the limit of 25.
            deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(o.timeoutMs);
            if (++run.printed >= o.count)
                running = false;
            return devices::scanner::TelegramUse::Scan;
        case Seen::Garbage:
            // Printed scans set this count back to 0, answers to commands leave it alone: 24 bad
            // telegrams, one scan and 24 more do not end the check.
            if (++run.garbageInARow >= kGarbageLimit)
                running = false;
            break;
        case Seen::Refused:
            run.refused = true;
            running = false;
            break;
        case Seen::Nothing:
            break;
        }
        return devices::scanner::TelegramUse::NotAScan;
    };
    // Blocks this thread until the loop ends; the hook gets the telegrams meanwhile.
    run.end = link.acquire(running, hooks);
    {
        // Cleared under the mutex, so that the watchdog cannot test running, miss the wake-up and
        // then sleep out its 100 ms.
        std::lock_guard lock(mutex);
        running = false;
    }
    wake.notify_all();
    // The thread refers to this function's locals, so it has to end before they go. The link is
    // closed last, when nothing else is running.
    watchdog.join();
    link.disconnect();
    return run;
}

// A ROD4 over the station's link and start sequence.
int scanRod4(const Options& o, const engine::ScannerLinkConfig& link, const engine::BeamWindow& window) {
    const std::string at = "the " + o.scanner + " ROD4 at " + where(link);
    devices::Rod4Link rod4;
    if (!rod4.connect(link, o.scanner + " scanner"))
        return fail(kExitNoAnswer, at + " does not answer: " + rod4.lastError());
    rod4.setSegment(window.start, window.end, 200);
    // The Cartesian telegram form is a setting of the side scanners; a front ROD4 is read as
    // ranges whatever sideProtocol says.
    const bool cartesian = o.config.sideProtocol == "ASCII_CARTESIAN" && o.scanner != "front";
    // Kept outside the callback so that both are reused from telegram to telegram;
    // rangesFromTelegram fills them, and the scan number is read from scratch afterwards.
    devices::rod4::ROD4Scan scratch;
    std::vector<std::uint16_t> ranges;
    const CheckRun run = runCheck(rod4, o, kRod4StartMs, [&](const std::string& telegram) {
        if (!devices::rangesFromTelegram(telegram, window.count, cartesian, scratch, ranges))
            return Seen::Garbage;
        // The values follow the order of ScanLine's fields. A ROD4 line has no encoders and no
        // RSSI, hence the two empty lists and false.
        print({o.scanner, modelName(FrontModel::Rod4), scratch.scanNumber, window.start, window.end, ranges, {}, {},
               false});
        return Seen::Printed;
    });
    // Success is tested first, so that a link which ends after the last wanted scan does not turn
    // the result into a failure. Garbage comes before a lost link, and what remains is the
    // time-out.
    if (run.printed >= o.count)
        return 0;
    if (run.garbageInARow >= kGarbageLimit)
        return fail(kExitGarbage, at + " answers garbage: " + std::to_string(run.garbageInARow) +
                                      " telegrams in a row too short for beams " + std::to_string(window.start) +
                                      ".." + std::to_string(window.end - 1));
    if (run.end == ScanLink::LoopEnd::LinkLost)
        return fail(kExitNoAnswer, at + " closed the link: " + rod4.lostReason());
    // Exit status 3 and not 1: the scanner was reached, but its start sequence was refused.
    if (run.end == ScanLink::LoopEnd::StartRefused)
        return fail(kExitGarbage, at + " did not take its start commands");
    return fail(kExitNoAnswer, at + " sent no scan within " + std::to_string(o.timeoutMs / 1000) + " s");
}

// A SICK LMS with the station's start telegrams and password; no scan record, so that the check
// leaves nothing behind in the station's directory.
int scanSick(const Options& o) {
    // A copy, so that switching off the serial flag stays local. The check then connects by
    // address and port, and where() names these, even if the ini file marks the front scanner as
    // serial.
    engine::ScannerLinkConfig link = o.config.front;
    link.serial = false;
    const std::string at = "the " + std::string(modelName(FrontModel::SickLms)) + " at " + where(link);
    // Declared before the link that uses its protocol, so it outlives the link.
    devices::sick::SickLMSSensor sick(QStringLiteral("profilon-scan"), false, o.config.sickPassword);
    ScanLink sickLink(devices::link::makeConnection, sick.makeProtocol(), lcSick);
    if (!sickLink.connect(link, "front scanner"))
        return fail(kExitNoAnswer, at + " does not answer: " + sickLink.lastError());
    // The scans are printed here, while take works on a telegram; the callback given to runCheck
    // just translates the report into Seen and prints nothing.
    sick.setScanObserver([&](const devices::sick::ScanData& scan) {
        scancheck::ScanLine line;
        line.scanner = "front";
        line.model = modelName(FrontModel::SickLms);
        line.scanNumber = static_cast<long>(scan.scanCounter);
        line.windowEnd = devices::sick::SickLMSSensor::kRangeEnd;
        line.hasEncodersAndRssi = true;
        for (const auto& e : scan.encoders)
            line.encoders.emplace_back(e.position, e.speed);
        // A channel the telegram lacks comes back as null, and its list then stays empty in the
        // printed line.
        if (const auto* d = scan.channel("DIST1"))
            line.ranges = d->values;
        if (const auto* r = scan.channel("RSSI1"))
            line.rssi = r->values;
        print(line);
    });
    const CheckRun run = runCheck(sickLink, o, 0, [&](const std::string& telegram) {
        // The report alone does not tell a refused scan from the answer to a command, but the
        // sensor's counter does: a step from 3 to 4 during take is garbage, an unchanged 3 is
        // nothing.
        const long refusedBefore = sick.refusedScans();
        if (sick.take(telegram).kind == devices::scanner::SensorReport::Kind::Scan)
            return Seen::Printed;
        return sick.refusedScans() > refusedBefore ? Seen::Garbage : Seen::Nothing;
    });
    if (run.printed >= o.count)
        return 0;
    // Looks at the total and not at a row of 25: after a time-out, two refused scans are enough to
    // report garbage with the reason of the last one, instead of a silent scanner.
    if (sick.refusedScans() > 0)
        return fail(kExitGarbage, at + " answers garbage: " + std::to_string(sick.refusedScans()) +
                                      " scan telegrams the station cannot read (" + sick.lastRefusal() + ")");
    if (run.end == ScanLink::LoopEnd::LinkLost)
        return fail(kExitNoAnswer, at + " closed the link: " + sickLink.lostReason());
    return fail(kExitNoAnswer, at + " sent no scan telegram within " + std::to_string(o.timeoutMs / 1000) + " s");
}

// An RSL 430, heard on the station's own address.
int scanRsl(const Options& o) {
    // No serial port, and the station's own address with the front port: the tool receives here
    // and does not call the scanner. A failing connect is thus a matter of this machine or its
    // settings, which is why it ends with kExitUsage below.
    const engine::ScannerLinkConfig link{false, o.config.localAddress, o.config.front.port, {}, 0};
    devices::rsl::RSL430Sensor rsl(o.config.rslRangeEnd);
    ScanLink rslLink(devices::link::makeDatagramConnection, rsl.makeProtocol(), lcRsl);
    if (!rslLink.connect(link, "front scanner"))
        return fail(kExitUsage, "cannot receive the RSL 430's datagrams on " + where(link) +
                                    " (V1.0/LocalIP, TCP/FrontPort): " + rslLink.lastError());
    // The span does not own its values, so they are copied into the vector that ScanLine holds.
    rsl.setScanObserver([&](std::uint32_t scan, std::span<const std::uint16_t> values) {
        print({"front", modelName(FrontModel::Rsl430), static_cast<long>(scan), 0, o.config.rslRangeEnd,
               std::vector<std::uint16_t>(values.begin(), values.end()), {}, {}, false});
    });
    // Carries the number of the faulty part out of the callback, since CheckRun has no field for
    // it.
    int part = 0;
    const CheckRun run = runCheck(rslLink, o, 0, [&](const std::string& datagram) {
        const devices::scanner::SensorReport report = rsl.take(datagram);
        // One wrong part is enough to end the check, with no limit of 25 as for garbage: it points
        // to the scanner's setup, which further datagrams would not change.
        if (report.kind == devices::scanner::SensorReport::Kind::SettingError) {
            part = report.settingError;
            return Seen::Refused;
        }
        return report.kind == devices::scanner::SensorReport::Kind::Scan ? Seen::Printed : Seen::Nothing;
    });
    if (run.printed >= o.count)
        return 0;
    if (run.refused)
        return fail(kExitGarbage, "the RSL 430 answers garbage: part " + std::to_string(part) +
                                      " of a scan has the wrong length (its output is not set up as the station "
                                      "expects)");
    return fail(kExitNoAnswer, "no RSL 430 datagram arrived on " + where(link) + " within " +
                                   std::to_string(o.timeoutMs / 1000) + " s");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Prints scans of one configured scanner as JSON lines.");
    parser.addHelpOption();
    parser.addOption({"ini", "The station's ini file.", "PATH"});
    parser.addOption({"scanner", "left, right or front.", "NAME"});
    parser.addOption({"count", "Scans to print (default 10).", "N", "10"});
    parser.addOption({"timeout", "Seconds to wait for a scan (default 5).", "SECONDS", "5"});
    // parse, not process: a wrong option is bad usage (2), not "no answer" (1).
    if (!parser.parse(app.arguments()))
        return fail(kExitUsage, parser.errorText().toStdString());
    if (parser.isSet("help") || parser.isSet("help-all")) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }

    Options o;
    bool countOk = false, timeoutOk = false;
    o.count = parser.value("count").toInt(&countOk);
    // A text that is no number gives 0, and so does "0"; the test for less than 1000 below refuses
    // both. The default "5" becomes 5000.
    o.timeoutMs = parser.value("timeout").toInt(&timeoutOk) * 1000;
    o.scanner = parser.value("scanner").toStdString();
    const QString ini = parser.value("ini");
    // Tested here so that a wrong path is reported as such and does not reach StationConfig::load.
    if (ini.isEmpty() || !QFileInfo(ini).isFile())
        return fail(kExitUsage, "--ini PATH must name the station's ini file");
    if (o.scanner != "left" && o.scanner != "right" && o.scanner != "front")
        return fail(kExitUsage, "--scanner must be left, right or front");
    if (!countOk || o.count < 1 || !timeoutOk || o.timeoutMs < 1000)
        return fail(kExitUsage, "--count and --timeout must be positive whole numbers");
    o.config = engine::StationConfig::load(ini.toStdString());

    // The side scanners are run as ROD4s without asking for a model; frontModel is looked at for
    // the front alone.
    if (o.scanner == "left")
        return scanRod4(o, o.config.left, o.config.lane.left);
    if (o.scanner == "right")
        return scanRod4(o, o.config.right, o.config.lane.right);
    // The number comes straight from the ini file and may match none of the models. The switch has
    // no default, so such a value drops out to the message below, which names it.
    switch (static_cast<engine::FrontModel>(o.config.frontModel)) {
    case engine::FrontModel::Rod4:
        return scanRod4(o, o.config.front, o.config.lane.front);
    case engine::FrontModel::SickLms:
        return scanSick(o);
    case engine::FrontModel::Rsl430:
        return scanRsl(o);
    }
    return fail(kExitUsage, "section LidarType, Front = " + std::to_string(o.config.frontModel) + " selects no front scanner");
}
