#pragma once

// The link of one ROD4 scanner unit: its connection, the ASCII protocol bound to it, the start
// sequence, and the acquisition loop every ROD4 unit runs on its thread.

#include "devices/link/OpenConnection.h"
#include "devices/rod4/AsciiRemoteProtocol.h"
#include "engine/LinkState.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace devices {

class Rod4Link {
public:
    explicit Rod4Link(link::ConnectionFactory factory = link::makeConnection) : factory_(std::move(factory)) {}

    // Opens the connection; false (and nothing kept) when it does not open. name ("left
    // scanner") goes into the log and lastError.
    bool connect(const engine::ScannerLinkConfig& config, const std::string& name);
    // "M-", a pause and closing, when connected.
    void disconnect();
    bool isConnected() const { return connection_ && connection_->isOpen(); }
    const std::string& lastError() const { return error_; }
    // Why the connection ended, for the log and the operator.
    std::string lostReason() const;

    // M-, pause, DS 1..12 each followed by 200 ms, CS 1 first last 0 0, 200 ms, M+. False as soon
    // as a command cannot be sent or `running` is cleared.
    bool startSequence(int first, int last, int firstPauseMs, const std::atomic<bool>& running);

    enum class LoopEnd {
        Stopped,      // running was cleared; "M-" was sent
        StartRefused, // the scanner, still connected, did not take its start commands
        LinkLost,     // the connection ended while the loop (or its start sequence) ran
    };
    // The acquisition loop: the start sequence, then every telegram to onTelegram while running
    // is set. A quiet link is waited on, never spun on.
    LoopEnd acquire(int first, int last, int firstPauseMs, const std::atomic<bool>& running,
                    const std::function<void(const std::string& telegram)>& onTelegram);

    struct AcquireHooks {
        std::function<void()> started;                        // the start sequence went through
        std::function<void(const std::string&)> telegram;     // every telegram
        std::function<void()> turn;                           // every turn of the loop
    };
    LoopEnd acquire(int first, int last, int firstPauseMs, const std::atomic<bool>& running,
                    const AcquireHooks& hooks);

    struct RunHooks {
        // Every telegram; returns whether it was a scan the unit could read.
        std::function<bool(const std::string&)> telegram;
        // Every change of the link's state.
        std::function<void(engine::LinkState)> state;
        // The link ended (its state is Retrying already); the text names the scanner and why.
        std::function<void(const std::string&)> lost;
    };
    // The acquisition loop that keeps its link: acquire while running; a link that is lost or
    // refuses its start is closed and opened again after reconnectPauseMs, each time with the
    // start sequence, until it is back or running is cleared. Reports the state as it goes
    // (TelegramWatch decides between Connected, Up and Unreadable). Ends Down.
    void run(int first, int last, int firstPauseMs, const std::atomic<bool>& running, const RunHooks& hooks);

    rod4::AsciiRemoteProtocol& protocol() { return protocol_; }
    link::Connection* connection() { return connection_.get(); }

private:
    bool reopen();
    // A new connection from the factory and the protocol on it; error_ says why not.
    bool open();

    link::ConnectionFactory factory_;
    engine::ScannerLinkConfig config_;
    std::unique_ptr<link::Connection> connection_;
    rod4::AsciiRemoteProtocol protocol_;
    std::string name_;
    std::string error_;
};

// Sleeps up to milliseconds, waking early when `running` is cleared; returns running.
bool pauseWhileRunning(int milliseconds, const std::atomic<bool>& running);

} // namespace devices
