#include "LiveRun.h"

#include "engine/pictures/ModelPictures.h"

#include <cstdio>
#include <functional>

namespace lane {

namespace {
constexpr int kPollMs = 100;
}

LiveRun::LiveRun(const LiveOptions& options, engine::EngineDevices devices) : options_(options) {
    engine::EngineOptions e;
    e.iniPath = options.iniPath;
    e.pictureDirectory = options.pictureDirectory;
    engine_ = std::make_unique<engine::Profilon>(e, std::move(devices));
    engine_->setMeasureType(options.measureType);
    engine_->setPictureRenderer([](const engine::PassageData& p, bool first, const std::string& path) {
        return engine::pictures::renderModelPicture(
            p, first ? engine::pictures::View::Side : engine::pictures::View::Top, path);
    });

    // The engine reports from the scanner thread that saw the vehicle leave; these run here.
    using engine::Profilon;
    connect(engine_.get(), &Profilon::VehicleIn, this, [] { std::fprintf(stderr, "vehicle in\n"); }, Qt::QueuedConnection);
    connect(engine_.get(), &Profilon::VehicleOut, this, &LiveRun::onVehicleOut, Qt::QueuedConnection);
    connect(engine_.get(), &Profilon::Processing, this,
            [this](const QString& text) {
                current_.processing << text;
                // The last text of a completed evaluation follows ScanComplete.
                if (text == QStringLiteral("计算尺寸完成！"))
                    report(replay::Status::Ok);
            },
            Qt::QueuedConnection);
    connect(engine_.get(), &Profilon::FileReadFailed, this, [this] { report(replay::Status::FileReadFailed); },
            Qt::QueuedConnection);
    connect(engine_.get(), &Profilon::VehicleSpeedIsOverSpeed, this, [this] { report(replay::Status::OverSpeed); },
            Qt::QueuedConnection);
    connect(engine_.get(), &Profilon::ScanComplete, this, std::bind_front(replay::storeScanComplete, std::ref(current_)),
            Qt::QueuedConnection);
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
    const int state = engine_->systemState();
    if (state == engine::engine_state::BackgroundReady) {
        backgroundPoll_.stop();
        engine_->stopMeasure();
        rearm();
        std::fprintf(stderr, "armed: waiting for vehicles\n");
        return;
    }
    if (state == engine::engine_state::Stopped || backgroundWaitedMs_ >= options_.backgroundTimeoutMs) {
        backgroundPoll_.stop();
        std::fprintf(stderr, "profilon-lane: no background: the scanners %s\n",
                     state == engine::engine_state::Stopped ? "stopped answering" : "sent no usable scans in time");
        emit finished(1);
    }
}

void LiveRun::rearm() {
    // The shared lock waits for an evaluation still running on a scanner thread.
    std::lock_guard lock(engine_->locks().shared);
    engine_->resetPassage();
    if (!engine_->startMeasure())
        std::fprintf(stderr, "profilon-lane: the engine could not be armed (state %d)\n", engine_->systemState());
}

void LiveRun::onVehicleOut() {
    current_ = replay::PassageResult();
    current_.measureType = options_.measureType;
    current_.base = engine_->baseName();
}

void LiveRun::report(replay::Status status) {
    current_.status = status;
    current_.base = engine_->baseName();
    current_.leftSpeed = engine_->passage().leftSpeed;
    current_.rightSpeed = engine_->passage().rightSpeed;
    if (status == replay::Status::Ok)
        current_.pictures = replay::writtenPictures(options_.pictureDirectory, current_.imageName);
    emit result(current_);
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
