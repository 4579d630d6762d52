#pragma once

// The link of one ROD4 scanner unit: the shared receive loop (scanner/ScanLink.h) over the ROD4
// ASCII remote protocol, which it owns.

#include "devices/rod4/AsciiRemoteProtocol.h"
#include "devices/scanner/ScanLink.h"

namespace devices {

class Rod4Link : public scanner::ScanLink {
public:
    explicit Rod4Link(link::ConnectionFactory factory = link::makeConnection);

    // The measuring segment (steps first..last) and the first pause of the start sequence; set
    // before the receive loop runs.
    void setSegment(int first, int last, int firstPauseMs) { ascii_->setSegment(first, last, firstPauseMs); }

private:
    rod4::AsciiRemoteProtocol* ascii_; // the link's protocol
};

} // namespace devices
