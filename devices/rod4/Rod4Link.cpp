/*
 * Builds the ROD4 protocol, gives it to the shared link and keeps a pointer to it.
 */
#include "devices/rod4/Rod4Link.h"

#include "platform/Logging.h"

namespace devices {

namespace {
std::unique_ptr<rod4::AsciiRemoteProtocol> makeProtocol(rod4::AsciiRemoteProtocol*& handle) {
    auto protocol = std::make_unique<rod4::AsciiRemoteProtocol>();
    handle = protocol.get();
    return protocol;
}
} // namespace

// makeProtocol fills ascii_ while the base is being constructed; a default initializer on ascii_
// would run afterwards and wipe it.
Rod4Link::Rod4Link(link::ConnectionFactory factory)
    : scanner::ScanLink(std::move(factory), makeProtocol(ascii_), lcRod4) {}

} // namespace devices
