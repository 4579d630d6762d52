#include "devices/rod4/Rod4Link.h"

#include "platform/Logging.h"
#include "platform/ProcessClock.h"

#include <chrono>
#include <thread>

namespace devices {

namespace {
constexpr int kIdleWaitMs = 20; // how long the loop waits on a quiet link before asking again
}

bool Rod4Link::connect(const engine::ScannerLinkConfig& config, const std::string& name) {
    disconnect();
    name_ = name;
    config_ = config;
    if (open())
        return true;
    qCWarning(lcRod4).noquote() << QString::fromStdString(error_);
    return false;
}

bool Rod4Link::open() {
    auto connection = factory_(config_);
    if (connection)
        connection->open();
    if (!connection || !connection->isOpen()) {
        error_ = name_ + ": " + (connection ? connection->lastError() : std::string("no connection"));
        return false;
    }
    connection_ = std::move(connection);
    protocol_ = rod4::AsciiRemoteProtocol();
    protocol_.setConnection(connection_.get());
    error_.clear();
    return true;
}

void Rod4Link::disconnect() {
    if (connection_ && connection_->isOpen()) {
        protocol_.sendMeasurement(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        connection_->close();
    }
    protocol_.setConnection(nullptr);
    connection_.reset();
}

bool Rod4Link::reopen() {
    if (connection_)
        connection_->close();
    protocol_.setConnection(nullptr);
    connection_.reset();
    // Every attempt of a retry that fails is only a debug line: the loss was told once.
    if (open())
        return true;
    qCDebug(lcRod4).noquote() << QString::fromStdString(error_);
    return false;
}

std::string Rod4Link::lostReason() const {
    return name_ + " connection lost: " + (connection_ ? connection_->lastError() : std::string());
}

bool pauseWhileRunning(int milliseconds, const std::atomic<bool>& running) {
    using namespace std::chrono;
    const auto until = steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (running && steady_clock::now() < until)
        std::this_thread::sleep_for(std::min<steady_clock::duration>(std::chrono::milliseconds(10),
                                                                    until - steady_clock::now()));
    return running;
}

bool Rod4Link::startSequence(int first, int last, int firstPauseMs, const std::atomic<bool>& running) {
    if (!protocol_.sendMeasurement(false) || !pauseWhileRunning(firstPauseMs, running))
        return false;
    for (int segment = 1; segment <= 12; ++segment)
        if (!protocol_.clearSegment(segment) || !pauseWhileRunning(200, running))
            return false;
    return protocol_.defineSegment(1, first, last, 0, 0) && pauseWhileRunning(200, running) &&
           protocol_.sendMeasurement(true);
}

Rod4Link::LoopEnd Rod4Link::acquire(int first, int last, int firstPauseMs, const std::atomic<bool>& running,
                                    const std::function<void(const std::string&)>& onTelegram) {
    AcquireHooks hooks;
    hooks.telegram = onTelegram;
    return acquire(first, last, firstPauseMs, running, hooks);
}

Rod4Link::LoopEnd Rod4Link::acquire(int first, int last, int firstPauseMs, const std::atomic<bool>& running,
                                    const AcquireHooks& hooks) {
    if (!startSequence(first, last, firstPauseMs, running)) {
        if (!running)
            return LoopEnd::Stopped;
        // A scanner that went away during the start is lost like one that goes away later.
        if (!isConnected())
            return LoopEnd::LinkLost;
        qCWarning(lcRod4).noquote() << QString::fromStdString(name_) << "did not take its start commands";
        return LoopEnd::StartRefused;
    }
    if (hooks.started)
        hooks.started();
    std::string telegram;
    while (running) {
        if (!isConnected())
            return LoopEnd::LinkLost;
        if (hooks.turn)
            hooks.turn();
        if (!protocol_.readTelegram(telegram)) {
            if (connection_)
                connection_->waitForData(kIdleWaitMs);
            continue;
        }
        if (hooks.telegram)
            hooks.telegram(telegram);
    }
    protocol_.sendMeasurement(false);
    return LoopEnd::Stopped;
}

void Rod4Link::run(int first, int last, int firstPauseMs, const std::atomic<bool>& running, const RunHooks& hooks) {
    using engine::LinkState;
    engine::TelegramWatch watch;
    LinkState reported = LinkState::Down;
    auto report = [&](LinkState state) {
        if (state == reported)
            return;
        reported = state;
        if (hooks.state)
            hooks.state(state);
    };
    AcquireHooks acquireHooks;
    acquireHooks.started = [&] { watch.started(platform::processSeconds()); };
    acquireHooks.telegram = [&](const std::string& telegram) {
        if (hooks.telegram && hooks.telegram(telegram))
            watch.readable(platform::processSeconds());
    };
    acquireHooks.turn = [&] { report(watch.state(platform::processSeconds())); };

    int attempt = 0;
    while (running) {
        if (!isConnected()) {
            report(LinkState::Retrying);
            if (!pauseWhileRunning(engine::reconnectPauseMs(attempt), running))
                break;
            ++attempt;
            if (!reopen())
                continue;
            qCInfo(lcRod4).noquote() << QString::fromStdString(name_) << "connected again after"
                                     << attempt << (attempt == 1 ? "attempt" : "attempts");
        }
        watch.connected(platform::processSeconds());
        report(LinkState::Connected);
        const LoopEnd end = acquire(first, last, firstPauseMs, running, acquireHooks);
        if (end == LoopEnd::Stopped)
            break;
        // Lost, or still connected but not taking its start: either way it is opened afresh.
        const std::string why = lostReason();
        if (connection_)
            connection_->close();
        attempt = 0;
        report(LinkState::Retrying);
        if (hooks.lost)
            hooks.lost(why);
    }
    report(LinkState::Down);
}

} // namespace devices
