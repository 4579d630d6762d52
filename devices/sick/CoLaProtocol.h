#pragma once

// The SICK LMS link's protocol over its TCP connection: the station's CoLa A start telegrams
// (log-in, output range, store, run, subscribe) and the unsubscribe that ends the scans, each
// as STX text ETX LF, and the telegrams cut from the stream the scanner sends.

#include "devices/scanner/ScanLink.h"

#include <deque>
#include <string>

namespace devices::sick {

class CoLaProtocol : public scanner::ScanProtocol {
public:
    // password: the access password of the scanner's "authorised client" level.
    explicit CoLaProtocol(std::string password) : password_(std::move(password)) {}

    void attach(link::Connection* connection) override;
    bool start(const std::atomic<bool>& running) override;
    // A telegram STX ... ETX; bytes outside telegrams are dropped.
    bool next(std::string& telegram) override;
    bool stop() override;

    std::size_t droppedBytes() const { return dropped_; }

private:
    // One telegram; false unless the connection took it whole. The log shows the text with the
    // password hidden.
    bool send(std::string_view text);

    link::Connection* connection_ = nullptr;
    std::string password_;
    std::string pending_;
    std::deque<std::string> telegrams_;
    std::size_t dropped_ = 0;
};

} // namespace devices::sick
