#pragma once

// The RSL 430 link's protocol over the UDP port the station binds: the scanner is not told
// anything, it sends; every datagram is one telegram.

#include "devices/scanner/ScanLink.h"

namespace devices::rsl {

class RslProtocol : public scanner::ScanProtocol {
public:
    void attach(link::Connection* connection) override { connection_ = connection; }
    bool start(const std::atomic<bool>&) override { return true; }
    bool next(std::string& telegram) override;
    // What is queued belongs to the same badly set-up stream; it goes too, so that the next
    // telegrams are fresh ones.
    void dropWaiting() override;
    bool stop() override { return false; }

private:
    link::Connection* connection_ = nullptr;
};

} // namespace devices::rsl
