#include "devices/rsl/RslProtocol.h"

#include "platform/Logging.h"

#include <vector>

namespace devices::rsl {

namespace {
// Room for any UDP datagram, so that one of the wrong length is read and told as such.
constexpr int kDatagramCapacity = 65536;
} // namespace

bool RslProtocol::next(std::string& telegram) {
    if (!connection_)
        return false;
    telegram.resize(kDatagramCapacity);
    const int got = connection_->read(telegram.data(), kDatagramCapacity);
    if (got <= 0) {
        telegram.clear();
        return false;
    }
    telegram.resize(static_cast<std::size_t>(got));
    return true;
}

void RslProtocol::dropWaiting() {
    if (!connection_)
        return;
    std::vector<char> scratch(kDatagramCapacity);
    int dropped = 0;
    while (connection_->read(scratch.data(), kDatagramCapacity) > 0)
        ++dropped;
    if (dropped > 0)
        qCDebug(lcRsl) << dropped << "datagrams dropped after a setting error";
}

} // namespace devices::rsl
