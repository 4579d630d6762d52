#include "devices/sick/CoLaProtocol.h"

#include "devices/sick/CoLaTelegrams.h"
#include "platform/Logging.h"

namespace devices::sick {

namespace {
// Reads of one call: a scan telegram of a few KiB comes in a few segments, and the call must not
// stay on a stream that never ends a telegram.
constexpr int kReadsPerCall = 8;
constexpr int kReadBytes = 16 * 1024;
} // namespace

void CoLaProtocol::attach(link::Connection* connection) {
    connection_ = connection;
    pending_.clear();
    telegrams_.clear();
}

bool CoLaProtocol::send(std::string_view text) {
    if (!connection_)
        return false;
    const std::string bytes = cola::frame(text);
    const int length = static_cast<int>(bytes.size());
    const int written = connection_->write(bytes.data(), length);
    qCDebug(lcSick).noquote() << "data sent to server: " + QString::fromStdString(cola::loggable(text));
    if (written >= 0 && written < length)
        qCWarning(lcSick, "telegram %s: only %d of %d bytes written", cola::loggable(text).c_str(), written, length);
    return written == length;
}

bool CoLaProtocol::start(const std::atomic<bool>& running) {
    // Sent one after another without waiting for the answers, which come back among the scans.
    for (const std::string& command : cola::startSequence(password_))
        if (!running || !send(command))
            return false;
    return true;
}

bool CoLaProtocol::stop() { return send(cola::kUnsubscribeCommand); }

bool CoLaProtocol::next(std::string& telegram) {
    if (!connection_)
        return false;
    char buffer[kReadBytes];
    for (int reads = 0; telegrams_.empty() && reads < kReadsPerCall; ++reads) {
        const int got = connection_->read(buffer, kReadBytes);
        if (got <= 0)
            break;
        cola::CutResult cut = cola::cutTelegrams(pending_, std::string_view(buffer, static_cast<std::size_t>(got)));
        dropped_ += cut.droppedBytes;
        for (std::string& t : cut.telegrams)
            telegrams_.push_back(std::move(t));
    }
    if (telegrams_.empty())
        return false;
    telegram = std::move(telegrams_.front());
    telegrams_.pop_front();
    return true;
}

} // namespace devices::sick
