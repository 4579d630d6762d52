// The RSL 430's datagrams: any bytes, one datagram after another, are parsed and paired without
// reading past a datagram, and a completed scan is tested for an object.

#include "devices/rsl/RslDatagram.h"
#include "devices/scanner/BeamWatch.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Datagrams separated by their first byte: the length of the next datagram (times 8).
    const auto& model = devices::scanner::frontModelParameters(engine::FrontModel::Rsl430);
    static const std::vector<int> background(static_cast<std::size_t>(model.backgroundPoints), 26000);
    devices::rsl::RslScanAssembler assembler;
    std::span<const std::uint8_t> rest(data, size);
    while (!rest.empty()) {
        const std::size_t length = std::min<std::size_t>(rest.size() - 1, static_cast<std::size_t>(rest[0]) * 8);
        const auto datagram = rest.subspan(1, length);
        rest = rest.subspan(1 + length);
        if (const auto d = devices::rsl::parseRslDatagram(datagram))
            if (d->payload.data() + d->payload.size() > datagram.data() + datagram.size())
                __builtin_trap();
        if (assembler.add(datagram) == devices::rsl::RslScanAssembler::Outcome::Completed)
            devices::scanner::detectObject(devices::scanner::rslAngleTables(), {0, model.defaultRangeEnd, 0},
                                           assembler.values(), background, 2);
    }
    return 0;
}
