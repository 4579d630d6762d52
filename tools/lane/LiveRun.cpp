#include "LiveRun.h"

#include "engine/pictures/ModelPictures.h"

#include <cstdio>

namespace lane {

namespace {
constexpr int kPollMs = 100;
}

engine::StationConfig liveConfig(const LiveOptions& options) {
    engine::StationConfig config = engine::StationConfig::load(options.iniPath);
    config.pictureDirectory = options.pictureDirectory;
    return config;
}

LiveRun::LiveRun(const LiveOptions& options, engine::EngineUnits units) : options_(options) {
    engine_ = std::make_unique<engine::Profilon>(liveConfig(options), std::move(units));
    engine_->setMeasureType(options.measureType);
    engine_->setPictureRenderer([](const engine::PassageData& p, bool first, const std::string& path) {
        return engine::pictures::renderModelPicture(
            p, first ? engine::pictures::View::Side : engine::pictures::View::Top, path);
    });

    // The engine reports from its own threads; these run here.
    using engine::Profilon;
    connect(engine_.get(), &Profilon::VehicleIn, this, [] { std::fprintf(stderr, "vehicle in\n"); });
    connect(engine_.get(), &Profilon::VehicleOut, this, [] { std::fprintf(stderr, "vehicle out\n"); });
    connect(engine_.get(), &Profilon::Evaluated, this, &LiveRun::onEvaluated);
    // "left scanner link retrying", "... up": a link that drops and comes back, as it happens.
    connect(engine_.get(), &Profilon::ScannerLinkChanged, this, [](engine::LaneScanner scanner, engine::LinkState state) {
        static const char* const names[] = {"left", "right", "front"};
        std::fprintf(stderr, "%s scanner link %s\n", names[static_cast<int>(scanner)], engine::linkStateName(state));
    });
    connect(engine_.get(), &Profilon::DeviceWarning, this,
            [](const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); });
    backgroundPoll_.setInterval(kPollMs);
    connect(&backgroundPoll_, &QTimer::timeout, this, &LiveRun::onBackgroundPoll);
}

LiveRun::~LiveRun() { shutdown(); }

bool LiveRun::start() {
    std::fprintf(stderr, "connecting the scanners...\n");
    if (!engine_->initialise()) {
        std::fprintf(stderr, "profilon-lane: the lane did not come up (left %s, right %s, front %s); see the log above\n",
                     engine_->leftOK() ? "up" : "down", engine_->rightOK() ? "up" : "down",
                     engine_->frontOK() ? "up" : "down");
        return false;
    }
    std::fprintf(stderr, "building the background (10 s of empty lane)...\n");
    engine_->buildBackground();
    backgroundPoll_.start();
    return true;
}

void LiveRun::onBackgroundPoll() {
    backgroundWaitedMs_ += kPollMs;
    const engine::EngineState state = engine_->systemState();
    if (state == engine::EngineState::BackgroundReady) {
        backgroundPoll_.stop();
        engine_->stopMeasure();
        rearm();
        std::fprintf(stderr, "armed: waiting for vehicles\n");
        return;
    }
    if (state == engine::EngineState::Stopped || backgroundWaitedMs_ >= options_.backgroundTimeoutMs) {
        backgroundPoll_.stop();
        std::fprintf(stderr, "profilon-lane: no background: the scanners %s\n",
                     state == engine::EngineState::Stopped ? "stopped answering" : "sent no usable scans in time");
        emit finished(1);
    }
}

void LiveRun::rearm() {
    engine_->resetPassage();
    if (!engine_->startMeasure())
        std::fprintf(stderr, "profilon-lane: the engine could not be armed (state %d)\n",
                     static_cast<int>(engine_->systemState()));
}

void LiveRun::onEvaluated(const engine::MeasurementResult& r) {
    if (stopped_)
        return;
    const auto pictures = replay::writtenPictures(options_.pictureDirectory, r.imageName);
    emit result(replay::resultToJson(r, pictures, false));
    ++results_;
    if (options_.count > 0 && results_ >= options_.count) {
        emit finished(0);
        return;
    }
    rearm();
}

void LiveRun::shutdown() {
    if (stopped_)
        return;
    stopped_ = true;
    backgroundPoll_.stop();
    engine_->shutdown();
}

} // namespace lane
