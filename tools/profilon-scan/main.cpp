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
#include "devices/rsl/RSL430Socket.h"
#include "devices/sick/SickLMSSensor.h"
#include "engine/StationConfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

constexpr int kExitNoAnswer = 1;
constexpr int kExitUsage = 2;
constexpr int kExitGarbage = 3;
// Telegrams the station cannot read, in a row, before the scanner counts as answering garbage.
constexpr int kGarbageLimit = 25;

struct Options {
    engine::StationConfig config;
    std::string scanner;
    int count = 10;
    int timeoutMs = 5000;
};

void print(const scancheck::ScanLine& line) {
    std::printf("%s\n", QJsonDocument(scancheck::toJson(line)).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

int fail(int code, const std::string& text) {
    std::fprintf(stderr, "profilon-scan: %s\n", text.c_str());
    return code;
}

std::string where(const engine::ScannerLinkConfig& link) {
    return link.serial ? link.serialPort : link.address + ":" + std::to_string(link.port);
}

// A ROD4 over the station's link and start sequence, on this thread; a watchdog ends the loop
// when the scanner stays silent.
int scanRod4(const Options& o, const engine::ScannerLinkConfig& link, const engine::BeamWindow& window) {
    devices::Rod4Link rod4;
    if (!rod4.connect(link, o.scanner + " scanner"))
        return fail(kExitNoAnswer, "the " + o.scanner + " ROD4 at " + where(link) + " does not answer: " + rod4.lastError());
    const bool cartesian = o.config.sideProtocol == "ASCII_CARTESIAN" && o.scanner != "front";
    std::atomic<bool> running{true};
    std::mutex mutex;
    std::condition_variable wake;
    int printed = 0, garbage = 0;
    auto lastProgress = std::chrono::steady_clock::now();
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        while (running) {
            // The start sequence itself takes about three seconds.
            if (std::chrono::steady_clock::now() - lastProgress > std::chrono::milliseconds(o.timeoutMs + 3000)) {
                running = false;
                break;
            }
            wake.wait_for(lock, std::chrono::milliseconds(100));
        }
    });
    devices::rod4::ROD4Scan scratch;
    std::vector<std::uint16_t> ranges;
    const auto end = rod4.acquire(window.start, window.end, 200, running, [&](const std::string& telegram) {
        std::lock_guard lock(mutex);
        if (!devices::rangesFromTelegram(telegram, window.count, cartesian, scratch, ranges)) {
            if (++garbage >= kGarbageLimit)
                running = false;
            return;
        }
        garbage = 0;
        lastProgress = std::chrono::steady_clock::now();
        print({o.scanner, devices::scanner::frontModelParameters(engine::FrontModel::Rod4).name, scratch.scanNumber,
               window.start, window.end, ranges, {}, {}, false});
        if (++printed >= o.count)
            running = false;
    });
    {
        std::lock_guard lock(mutex);
        running = false;
    }
    wake.notify_all();
    watchdog.join();
    rod4.disconnect();
    if (printed >= o.count)
        return 0;
    if (garbage >= kGarbageLimit)
        return fail(kExitGarbage, "the " + o.scanner + " ROD4 at " + where(link) + " answers garbage: " +
                                      std::to_string(garbage) + " telegrams in a row too short for beams " +
                                      std::to_string(window.start) + ".." + std::to_string(window.end - 1));
    if (end == devices::Rod4Link::LoopEnd::LinkLost)
        return fail(kExitNoAnswer, "the " + o.scanner + " ROD4 at " + where(link) + " closed the link: " + rod4.lostReason());
    if (end == devices::Rod4Link::LoopEnd::StartRefused)
        return fail(kExitGarbage, "the " + o.scanner + " ROD4 at " + where(link) + " did not take its start commands");
    return fail(kExitNoAnswer, "the " + o.scanner + " ROD4 at " + where(link) + " sent no scan within " +
                                   std::to_string(o.timeoutMs / 1000) + " s");
}

int scanSick(const Options& o, QCoreApplication& app) {
    const engine::ScannerLinkConfig& link = o.config.front;
    // No scan record: the check leaves nothing behind in the station's directory.
    devices::sick::SickLMSSensor sick(nullptr, "profilon-scan", QString::fromStdString(link.address), link.port,
                                      false, QString::fromStdString(o.config.sickPassword));
    int printed = 0;
    int code = 0;
    std::string text;
    sick.setScanObserver([&](const devices::sick::ScanData& scan) {
        scancheck::ScanLine line;
        line.scanner = "front";
        line.model = devices::scanner::frontModelParameters(engine::FrontModel::SickLms).name;
        line.scanNumber = static_cast<long>(scan.scanCounter);
        line.windowEnd = devices::sick::SickLMSSensor::kRangeEnd;
        line.hasEncodersAndRssi = true;
        for (const auto& e : scan.encoders)
            line.encoders.emplace_back(e.position, e.speed);
        if (const auto* d = scan.channel("DIST1"))
            line.ranges = d->values;
        if (const auto* r = scan.channel("RSSI1"))
            line.rssi = r->values;
        print(line);
        if (++printed >= o.count)
            app.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &app, [&] {
        const std::string at = "the SICK LMS at " + where(link);
        if (sick.refusedScans() > 0) {
            code = kExitGarbage;
            text = at + " answers garbage: " + std::to_string(sick.refusedScans()) +
                   " scan telegrams the station cannot read (" + sick.lastRefusal() + ")";
        } else {
            code = kExitNoAnswer;
            text = at + (sick.isConnected() ? " sent no scan telegram within " : " does not answer within ") +
                   std::to_string(o.timeoutMs / 1000) + " s";
        }
        app.quit();
    });
    sick.startAcquisition();
    deadline.start(o.timeoutMs);
    // Every scan moves the deadline on.
    QObject::connect(&sick, &devices::sick::SickLMSSensor::Scanning, &deadline,
                     [&] { deadline.start(o.timeoutMs); });
    app.exec();
    sick.stopAcquisition();
    if (printed >= o.count)
        return 0;
    return fail(code ? code : kExitNoAnswer, text);
}

int scanRsl(const Options& o, QCoreApplication& app) {
    const int port = o.config.front.port;
    RSL430Socket rsl(port, o.config.rslRangeEnd);
    if (!rsl.bindLocalPort(QString::fromStdString(o.config.localAddress), port))
        return fail(kExitUsage, "cannot receive the RSL 430's datagrams on " + o.config.localAddress + ":" +
                                    std::to_string(port) + " (V1.0/LocalIP, TCP/FrontPort)");
    int printed = 0, code = kExitNoAnswer;
    std::string text = "no RSL 430 datagram arrived on " + o.config.localAddress + ":" + std::to_string(port) +
                       " within " + std::to_string(o.timeoutMs / 1000) + " s";
    rsl.setScanObserver([&](std::uint32_t scan, std::span<const std::uint16_t> values) {
        print({"front", devices::scanner::frontModelParameters(engine::FrontModel::Rsl430).name,
               static_cast<long>(scan), 0, o.config.rslRangeEnd,
               std::vector<std::uint16_t>(values.begin(), values.end()), {}, {}, false});
        if (++printed >= o.count)
            app.quit();
    });
    QObject::connect(&rsl, &RSL430Socket::SettingError, &app, [&](int part) {
        code = kExitGarbage;
        text = "the RSL 430 answers garbage: part " + std::to_string(part) +
               " of a scan has the wrong length (its output is not set up as the station expects)";
        app.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &app, &QCoreApplication::quit);
    deadline.start(o.timeoutMs);
    app.exec();
    if (printed >= o.count)
        return 0;
    return fail(code, text);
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
    o.timeoutMs = parser.value("timeout").toInt(&timeoutOk) * 1000;
    o.scanner = parser.value("scanner").toStdString();
    const QString ini = parser.value("ini");
    if (ini.isEmpty() || !QFileInfo(ini).isFile())
        return fail(kExitUsage, "--ini PATH must name the station's ini file");
    if (o.scanner != "left" && o.scanner != "right" && o.scanner != "front")
        return fail(kExitUsage, "--scanner must be left, right or front");
    if (!countOk || o.count < 1 || !timeoutOk || o.timeoutMs < 1000)
        return fail(kExitUsage, "--count and --timeout must be positive whole numbers");
    o.config = engine::StationConfig::load(ini.toStdString());

    if (o.scanner == "left")
        return scanRod4(o, o.config.left, o.config.lane.left);
    if (o.scanner == "right")
        return scanRod4(o, o.config.right, o.config.lane.right);
    switch (static_cast<engine::FrontModel>(o.config.frontModel)) {
    case engine::FrontModel::Rod4:
        return scanRod4(o, o.config.front, o.config.lane.front);
    case engine::FrontModel::SickLms:
        return scanSick(o, app);
    case engine::FrontModel::Rsl430:
        return scanRsl(o, app);
    }
    return fail(kExitUsage, "section LidarType, Front = " + std::to_string(o.config.frontModel) + " selects no front scanner");
}
