#pragma once

// The acquisition model every scanner link follows, whatever its model: a connection (TCP, a
// serial line, or a UDP port the station binds) made by a factory, the model's protocol bound
// to it, and one receive loop on the unit's thread that sends the start commands and then hands
// every telegram to the unit while the unit runs. A lost link is opened again after growing
// pauses, start commands and all, and its state is reported as it goes.

#include "devices/link/OpenConnection.h"
#include "engine/LinkState.h"

#include <QLoggingCategory>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace devices::scanner {

// What a scanner model speaks over its connection: the commands that start and end its scans,
// and how telegrams are cut from what it sends.
class ScanProtocol {
public:
    virtual ~ScanProtocol() = default;
    // The connection to speak over from now on (null: none); what came over an earlier one and
    // is still buffered is dropped.
    virtual void attach(link::Connection* connection) = 0;
    // The commands that make the scanner send its scans, with the pauses it needs between them.
    // False as soon as one cannot be sent, or when `running` is cleared.
    virtual bool start(const std::atomic<bool>& running) = 0;
    // The next telegram the connection holds, or false when none is complete now. Reads what is
    // waiting and never waits for more.
    virtual bool next(std::string& telegram) = 0;
    // Drops what the connection holds now (the rest of a stream found set up wrongly).
    virtual void dropWaiting() {}
    // The command that ends the scans, before the connection closes; false when the model has
    // none to send.
    virtual bool stop() = 0;
};

// What a telegram was to the unit that read it.
enum class TelegramUse {
    Scan,     // a scan the unit could read
    NotAScan, // an answer to a command, half a scan, a scan it could not read
    Refused,  // a scan of a scanner set up otherwise than the station expects: what waits
              // behind it comes from the same stream and is dropped too
};

// Sleeps up to milliseconds, waking early when `running` is cleared; returns running.
bool pauseWhileRunning(int milliseconds, const std::atomic<bool>& running);

class ScanLink {
public:
    // The logging category of the scanner family (Logging.h).
    using LogCategory = const QLoggingCategory& (*)();

    ScanLink(link::ConnectionFactory factory, std::unique_ptr<ScanProtocol> protocol, LogCategory log);

    // Opens the connection; false (and nothing kept) when it does not open. name ("left
    // scanner") goes into the log and lastError.
    bool connect(const engine::ScannerLinkConfig& config, const std::string& name);
    // The scanner's stop command and a pause for it, when connected; then closes.
    void disconnect();
    bool isConnected() const { return connection_ && connection_->isOpen(); }
    const std::string& lastError() const { return error_; }
    // Why the connection ended, for the log and the operator.
    std::string lostReason() const;

    enum class LoopEnd {
        Stopped,      // running was cleared; the stop command was sent
        StartRefused, // the scanner, still connected, did not take its start commands
        LinkLost,     // the connection ended while the loop (or its start) ran
    };
    struct AcquireHooks {
        std::function<void()> started;                           // the start commands went through
        std::function<TelegramUse(const std::string&)> telegram; // every telegram
        std::function<void()> turn;                              // every turn of the loop
    };
    // The receive loop on one connection: the start commands, then every telegram to the hook
    // while running is set. A quiet link is waited on, never spun on.
    LoopEnd acquire(const std::atomic<bool>& running, const AcquireHooks& hooks);

    struct RunHooks {
        // Every telegram, and what it was.
        std::function<TelegramUse(const std::string&)> telegram;
        // Every change of the link's state.
        std::function<void(engine::LinkState)> state;
        // The link ended (its state is Retrying already); the text names the scanner and why.
        std::function<void(const std::string&)> lost;
    };
    // The receive loop that keeps its link: acquire while running; a link that is lost, refuses
    // its start or was not there to begin with is closed and opened again after
    // reconnectPauseMs, each time with the start commands, until it is back or running is
    // cleared. TelegramWatch decides between Connected, Up and Unreadable. Ends Down.
    void run(const std::atomic<bool>& running, const RunHooks& hooks);

    ScanProtocol& protocol() { return *protocol_; }
    link::Connection* connection() { return connection_.get(); }

private:
    bool reopen();
    // A new connection from the factory and the protocol on it; error_ says why not.
    bool open();

    link::ConnectionFactory factory_;
    engine::ScannerLinkConfig config_;
    std::unique_ptr<link::Connection> connection_;
    std::unique_ptr<ScanProtocol> protocol_;
    LogCategory log_;
    std::string name_;
    std::string error_;
};

} // namespace devices::scanner
