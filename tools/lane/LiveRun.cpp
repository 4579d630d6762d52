/*
 * Runs a measuring cycle without a window. start() switches the lane on and asks for a background;
 * after that, signals carry the work. A finished background arms the lane, and a finished passage
 * is turned into JSON, emitted and followed by arming again until the requested count is reached.
 * Progress and faults go to stderr, while results leave through the result signal.
 */
#include "LiveRun.h"

#include "station/ConfigurationHints.h"
#include "station/SessionJson.h"

#include <cstdio>

namespace lane {

using station::CycleOutcome;

// The options' directory replaces the ini file's even when it is empty, so a run without one does
// not inherit the station's.
engine::StationConfig liveConfig(const LiveOptions& options) {
    engine::StationConfig config = engine::StationConfig::load(options.iniPath);
    config.pictureDirectory = options.pictureDirectory;
    return config;
}

namespace {

station::MeasuringCycle::Options cycleOptions(const LiveOptions& options) {
    station::MeasuringCycle::Options o;
    o.backgroundTimeoutMs = options.backgroundTimeoutMs;
    o.pinSearch = options.pinSearch;
    return o;
}

} // namespace

// Connecting here, before start() switches anything on, lets the first reports be heard.
LiveRun::LiveRun(const LiveOptions& options)
    : options_(options), station_(liveConfig(options), cycleOptions(options)) {
    // The engine reports from its own threads; these run here.
    using engine::Profilon;
    // Passing this as context makes Qt queue calls from other threads to this object's thread;
    // without it the lambdas would run in the emitting thread.
    engine::Profilon* engine = &station_.engine();
    connect(engine, &Profilon::VehicleIn, this, [] { std::fprintf(stderr, "vehicle in\n"); });
    connect(engine, &Profilon::VehicleOut, this, [] { std::fprintf(stderr, "vehicle out\n"); });
    // "left scanner link retrying", "... up": a link that drops and comes back, as it happens.
    connect(engine, &Profilon::ScannerLinkChanged, this, [](engine::LaneScanner scanner, engine::LinkState state) {
        // Indexed by the enum's numeric value: the order must match LaneScanner, and a further
        // scanner needs a name here, or the lookup reads past the array.
        static const char* const names[] = {"left", "right", "front"};
        std::fprintf(stderr, "%s scanner link %s\n", names[static_cast<int>(scanner)], engine::linkStateName(state));
    });
    connect(engine, &Profilon::DeviceWarning, this, [](const QString& text) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    station::MeasuringCycle* cycle = &station_.cycle();
    connect(cycle, &station::MeasuringCycle::backgroundFinished, this,
            &LiveRun::onBackgroundFinished);
    connect(cycle, &station::MeasuringCycle::passageFinished, this, &LiveRun::onPassageFinished);
}

LiveRun::~LiveRun() {
    shutdown();
}

// True means the background has been started, not that it is ready: that arrives later in
// onBackgroundFinished(). On false no finished signal is emitted here, so the caller must end the
// program itself.
bool LiveRun::start() {
    std::fprintf(stderr, "connecting the scanners...\n");
    if (station_.cycle().switchOn() != CycleOutcome::Done) {
        engine::Profilon& engine = station_.engine();
        std::fprintf(stderr,
                     "profilon-lane: the lane did not come up (left %s, right %s, front %s); see "
                     "the log above\n",
                     engine.leftOK() ? "up" : "down", engine.rightOK() ? "up" : "down",
                     engine.frontOK() ? "up" : "down");
        if (const QString hint = station::sideProtocolHint(engine.config()); !hint.isEmpty())
            std::fprintf(stderr, "%s\n", hint.toLocal8Bit().constData());
        return false;
    }
    std::fprintf(stderr, "building the background (10 s of empty lane)...\n");
    const CycleOutcome building = station_.cycle().buildBackground();
    if (building != CycleOutcome::Done) {
        std::fprintf(stderr, "profilon-lane: the background was not started (%s)\n",
                     station::outcomeName(building));
        return false;
    }
    return true;
}

void LiveRun::onBackgroundFinished(CycleOutcome outcome) {
    if (outcome != CycleOutcome::Done) {
        // The cycle's state tells the two failures apart: already Off means the scanners went
        // silent, otherwise the time ran out.
        const bool off = station_.cycle().state() == station::CycleState::Off;
        std::fprintf(stderr, "profilon-lane: no background: the scanners %s\n",
                     off ? "stopped answering" : "sent no usable scans in time");
        emit finished(1);
        return;
    }
    armForTheNextVehicle();
    std::fprintf(stderr, "armed: waiting for vehicles\n");
}

// The session's fields are written after nextMeasurement() and before start(), so the cycle starts
// with this run's values in place. They are written anew for each vehicle.
void LiveRun::armForTheNextVehicle() {
    station::MeasuringCycle& cycle = station_.cycle();
    cycle.nextMeasurement();
    cycle.session().measureType = options_.measureType;
    cycle.session().vehicleType = options_.vehicleType;
    cycle.session().registered = options_.registered;
    const CycleOutcome armed = cycle.start();
    if (armed != CycleOutcome::Done)
        std::fprintf(stderr, "profilon-lane: the lane could not be armed (%s)\n",
                     station::outcomeName(armed));
}

void LiveRun::onPassageFinished(CycleOutcome) {
    // A reference into the cycle's current session, as is r below: finish reading both before
    // arming again, which moves the cycle on.
    const station::InspectionSession& session = station_.cycle().session();
    if (stopped_ || !session.result)
        return;
    const engine::MeasurementResult& r = *session.result;
    const auto pictures = replay::writtenPictures(options_.pictureDirectory, r.imageName);
    QJsonObject json = replay::resultToJson(r, pictures, false);
    json.insert(QStringLiteral("session"), station::sessionToJson(session));
    emit result(json);
    ++results_;
    // With a count of 2, the first result arms again and the second emits finished(0) without
    // arming. A count of 0 sets no limit.
    if (options_.count > 0 && results_ >= options_.count) {
        emit finished(0);
        return;
    }
    armForTheNextVehicle();
}

void LiveRun::shutdown() {
    if (stopped_)
        return;
    // Set before switchOff(), so a passage reported while the lane goes down is ignored and a
    // second call, such as the destructor's, does nothing.
    stopped_ = true;
    station_.cycle().switchOff();
}

} // namespace lane
