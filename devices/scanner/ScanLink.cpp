/*
 * Keeps one scanner connection going and pumps its telegrams to the caller. run() calls acquire()
 * again and again: each call sends the start commands, then takes telegrams from the protocol
 * until the link ends or running is cleared. Any end but Stopped closes the connection and leads
 * through a pause to reopen(). The protocol holds only a raw pointer to the connection owned here,
 * so each change of connection_ has to come with an attach().
 */
#include "devices/scanner/ScanLink.h"

#include "platform/Logging.h"
#include "platform/ProcessClock.h"

#include <chrono>
#include <thread>

namespace devices::scanner {

namespace {
constexpr int kIdleWaitMs = 20;    // how long the loop waits on a quiet link before asking again
constexpr int kStopPauseMs = 200; // for the scanner to take its stop command before the close
} // namespace

bool pauseWhileRunning(int milliseconds, const std::atomic<bool>& running) {
    using namespace std::chrono;
    // The deadline is on the steady clock, so setting the system time neither stretches nor cuts
    // the pause.
    const auto until = steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Sleeping in slices of at most 10 ms lets a cleared flag be noticed quickly; a pause of 25 ms
    // is slept as about 10, 10 and 5.
    while (running && steady_clock::now() < until)
        std::this_thread::sleep_for(std::min<steady_clock::duration>(std::chrono::milliseconds(10),
                                                                    until - steady_clock::now()));
    return running;
}

ScanLink::ScanLink(link::ConnectionFactory factory, std::unique_ptr<ScanProtocol> protocol, LogCategory log)
    : factory_(std::move(factory)), protocol_(std::move(protocol)), log_(log) {}

bool ScanLink::connect(const engine::ScannerLinkConfig& config, const std::string& name) {
    // Ends an earlier link, stop command included, before its name and configuration are
    // overwritten.
    disconnect();
    name_ = name;
    config_ = config;
    if (open())
        return true;
    qCWarning(log_).noquote() << QString::fromStdString(error_);
    return false;
}

bool ScanLink::open() {
    auto connection = factory_(config_);
    if (connection)
        connection->open();
    // A factory that returns null and a connection that does not open fail alike; the new
    // connection is still local here, so it is destroyed on return.
    if (!connection || !connection->isOpen()) {
        error_ = name_ + ": " + (connection ? connection->lastError() : std::string("no connection"));
        return false;
    }
    connection_ = std::move(connection);
    // Moving the unique_ptr leaves the connection object where it is, so this pointer stays good
    // until connection_ is reset.
    protocol_->attach(connection_.get());
    error_.clear();
    return true;
}

void ScanLink::disconnect() {
    if (connection_ && connection_->isOpen()) {
        // The pause blocks the calling thread, and is skipped when no stop command went out.
        if (protocol_->stop())
            std::this_thread::sleep_for(std::chrono::milliseconds(kStopPauseMs));
        connection_->close();
    }
    // Detached before the reset, or the protocol would keep a pointer to a destroyed connection.
    protocol_->attach(nullptr);
    connection_.reset();
}

// Unlike disconnect() this sends no stop command and does not pause.
bool ScanLink::reopen() {
    if (connection_)
        connection_->close();
    protocol_->attach(nullptr);
    connection_.reset();
    // Every attempt of a retry that fails is only a debug line: the loss was told once.
    if (open())
        return true;
    qCDebug(log_).noquote() << QString::fromStdString(error_);
    return false;
}

// The reason comes from the connection object, so ask before connection_ is reset; afterwards the
// text ends at the colon.
std::string ScanLink::lostReason() const {
    return name_ + " connection lost: " + (connection_ ? connection_->lastError() : std::string());
}

ScanLink::LoopEnd ScanLink::acquire(const std::atomic<bool>& running, const AcquireHooks& hooks) {
    if (!protocol_->start(running)) {
        // start() returns false for three different reasons, told apart in this order: told to
        // stop, link gone, and only then a refusal.
        if (!running)
            return LoopEnd::Stopped;
        // A scanner that went away during the start is lost like one that goes away later.
        if (!isConnected())
            return LoopEnd::LinkLost;
        qCWarning(log_).noquote() << QString::fromStdString(name_) << "did not take its start commands";
        return LoopEnd::StartRefused;
    }
    if (hooks.started)
        hooks.started();
    std::string telegram;
    while (running) {
        if (!isConnected())
            return LoopEnd::LinkLost;
        // Runs before the telegram is fetched, so the link's state is judged on a quiet link too.
        if (hooks.turn)
            hooks.turn();
        if (!protocol_->next(telegram)) {
            if (connection_)
                connection_->waitForData(kIdleWaitMs);
            continue;
        }
        if (hooks.telegram && hooks.telegram(telegram) == TelegramUse::Refused)
            protocol_->dropWaiting();
    }
    // The connection itself stays open; closing it is left to disconnect().
    protocol_->stop();
    return LoopEnd::Stopped;
}

void ScanLink::run(const std::atomic<bool>& running, const RunHooks& hooks) {
    using engine::LinkState;
    engine::TelegramWatch watch;
    LinkState reported = LinkState::Down;
    // Passes on changes only, since the loop calls it on every turn.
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
        const TelegramUse use = hooks.telegram ? hooks.telegram(telegram) : TelegramUse::NotAScan;
        // Answers and refused scans do not count as readable, so they cannot make the watch
        // believe that scans are arriving.
        if (use == TelegramUse::Scan)
            watch.readable(platform::processSeconds());
        return use;
    };
    acquireHooks.turn = [&] { report(watch.state(platform::processSeconds())); };

    int attempt = 0;
    while (running) {
        if (!isConnected()) {
            report(LinkState::Retrying);
            // The pause comes before the first attempt too, with attempt still 0; each failed
            // reopen() comes back here with the count one higher.
            if (!pauseWhileRunning(engine::reconnectPauseMs(attempt), running))
                break;
            ++attempt;
            if (!reopen())
                continue;
            qCInfo(log_).noquote() << QString::fromStdString(name_) << "connected again after" << attempt
                                      << (attempt == 1 ? "attempt" : "attempts");
        }
        watch.connected(platform::processSeconds());
        report(LinkState::Connected);
        const LoopEnd end = acquire(running, acquireHooks);
        if (end == LoopEnd::Stopped)
            break;
        // Lost, or still connected but not taking its start: either way it is opened afresh.
        const std::string why = lostReason();
        // After a refused start the link is still open; closing it makes isConnected() false,
        // which sends the next turn into the reconnect branch.
        if (connection_)
            connection_->close();
        attempt = 0;
        report(LinkState::Retrying);
        if (hooks.lost)
            hooks.lost(why);
    }
    report(LinkState::Down);
}

} // namespace devices::scanner
