#include "tools/lanesim/ScannerPort.h"

#include "platform/Logging.h"

namespace lanesim {

ScannerPort::ScannerPort(ScannerId id, TelegramFormat format, QObject* parent)
    : QObject(parent), id_(id), format_(format) {}

void ScannerPort::beginSession() {
    session_.emplace(format_);
    telegrams_ = 0;
    dropped_ = 0;
}

void ScannerPort::endSession() {
    session_.reset();
}

bool ScannerPort::streamingWithSegment() const {
    return session_ && session_->streaming() && session_->activeSegment();
}

namespace {
// What a scanner sending garbage puts out for each scan: a framed text that is no telegram of
// the protocol, then bytes outside any frame.
std::string garbageScan(int scan) {
    std::string bytes = "\x02";
    for (int i = 0; i < 160; ++i)
        bytes += static_cast<char>('G' + (scan + i) % 13);
    bytes += "\x03";
    bytes += "#?~ noise \x7f\x10\x11";
    return bytes;
}
} // namespace

bool ScannerPort::setFault(LinkFault fault) {
    if (fault == LinkFault::Down)
        return false;
    storeFault(fault);
    return true;
}

void ScannerPort::received(std::string_view bytes) {
    if (!session_)
        return;
    const bool wasStreaming = streamingWithSegment();
    const std::string answers = session_->receive(bytes);
    // A scanner sending garbage still takes its commands; its answers are lost in the noise.
    if (!answers.empty() && fault_ != LinkFault::Garbage && !send(answers))
        qCWarning(lcLaneSim) << scannerName(id_).data() << "scanner: answers dropped";
    if (!wasStreaming && streamingWithSegment())
        emit streamingStarted();
}

void ScannerPort::sendScan(std::span<const std::uint16_t> fullScan) {
    if (!session_)
        return;
    if (fault_ == LinkFault::Garbage) {
        send(garbageScan(session_->scans()));
        session_->measurement(fullScan); // the scan count goes on
        return;
    }
    const std::string telegram = session_->measurement(fullScan);
    if (telegram.empty())
        return;
    if (send(telegram))
        ++telegrams_;
    else
        ++dropped_;
}

ScannerState ScannerPort::state() const {
    ScannerState s;
    s.connected = session_.has_value();
    s.streaming = streamingWithSegment();
    if (session_)
        s.segment = session_->activeSegment();
    s.telegrams = telegrams_;
    s.dropped = dropped_;
    return s;
}

} // namespace lanesim
