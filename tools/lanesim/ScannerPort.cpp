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

void ScannerPort::received(std::string_view bytes) {
    if (!session_)
        return;
    const bool wasStreaming = streamingWithSegment();
    const std::string answers = session_->receive(bytes);
    if (!answers.empty() && !send(answers))
        qCWarning(lcLaneSim) << scannerName(id_).data() << "scanner: answers dropped";
    if (!wasStreaming && streamingWithSegment())
        emit streamingStarted();
}

void ScannerPort::sendScan(std::span<const std::uint16_t> fullScan) {
    if (!session_)
        return;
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
