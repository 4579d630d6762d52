#include "devices/rod4/AsciiRemoteProtocol.h"

#include "platform/Logging.h"

namespace devices::rod4 {

bool AsciiRemoteProtocol::send(const std::string& bytes) {
    // No connection is a state of the caller's code, not of the line: nothing to log.
    if (!connection_)
        return false;
    const int length = static_cast<int>(bytes.size());
    const int written = connection_->write(bytes.data(), length);
    // A failed write was logged by the connection; a short one leaves a torn command on the
    // line, which the scanner will reject, so it is worth a line of its own.
    if (written >= 0 && written < length)
        qCWarning(lcRod4, "command %s: only %d of %d bytes written",
                  bytes.substr(1, bytes.size() - 2).c_str(), written, length);
    return written == length;
}

bool AsciiRemoteProtocol::sendMeasurement(bool on) { return send(measurementCommand(on)); }

bool AsciiRemoteProtocol::clearSegment(int segment) {
    const auto command = clearSegmentCommand(segment);
    return command && send(*command);
}

bool AsciiRemoteProtocol::defineSegment(int segment, int first, int last, int p4, int p5) {
    const auto command = defineSegmentCommand(segment, first, last, p4, p5);
    return command && send(*command);
}

int AsciiRemoteProtocol::fill() {
    if (!connection_)
        return -1;
    const auto room = buffer_.freeSpace();
    // A full buffer is the extractor's to resolve (it drops stale bytes); an empty read would
    // look like "nothing waiting" anyway, and a socket would take it for the peer closing.
    if (room.empty())
        return 0;
    const int got = connection_->read(room.data(), static_cast<int>(room.size()));
    if (got > 0)
        buffer_.commit(static_cast<std::size_t>(got));
    return got;
}

bool AsciiRemoteProtocol::readTelegram(std::string& telegram) {
    if (fill() < 0)
        return false;
    for (;;) {
        switch (buffer_.extract(telegram)) {
        case TelegramBuffer::Result::Telegram:
            return true;
        case TelegramBuffer::Result::Nothing:
            return false;
        case TelegramBuffer::Result::Incomplete:
            // Keep reading only while bytes are actually waiting: the rest of the telegram may
            // be a scan period away, and the caller, not this loop, decides how to wait for it.
            if (fill() <= 0)
                return false;
            break;
        }
    }
}

void AsciiRemoteProtocol::setSegment(int first, int last, int firstPauseMs) {
    first_ = first;
    last_ = last;
    firstPauseMs_ = firstPauseMs;
}

void AsciiRemoteProtocol::attach(link::Connection* connection) {
    connection_ = connection;
    buffer_ = TelegramBuffer();
}

bool AsciiRemoteProtocol::start(const std::atomic<bool>& running) {
    using scanner::pauseWhileRunning;
    if (!sendMeasurement(false) || !pauseWhileRunning(firstPauseMs_, running))
        return false;
    for (int segment = 1; segment <= 12; ++segment)
        if (!clearSegment(segment) || !pauseWhileRunning(200, running))
            return false;
    return defineSegment(1, first_, last_, 0, 0) && pauseWhileRunning(200, running) && sendMeasurement(true);
}

} // namespace devices::rod4
