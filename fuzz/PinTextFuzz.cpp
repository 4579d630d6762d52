// The pin-position sensor's texts: any bytes, one reception after another, give a position
// without reading past the reception, and the history always moves on by one reading.

#include "devices/instruments/PinSensorText.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using devices::instruments::PinReadingKind;
    // Receptions separated by their first byte: the length of the next reception.
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    devices::instruments::PinPositions positions;
    while (!rest.empty()) {
        const std::size_t length = std::min<std::size_t>(rest.size() - 1, static_cast<std::uint8_t>(rest[0]));
        const std::string_view received = rest.substr(1, length);
        rest.remove_prefix(1 + length);
        const auto reading = devices::instruments::takePinReading(received, positions);
        if (reading.positions.previous != positions.last || reading.positions.last != reading.positions.position)
            __builtin_trap();
        // A short text cannot hold the six characters of a distance.
        if (reading.kind == PinReadingKind::Measured && received.substr(0, received.find('\0')).size() < 6)
            __builtin_trap();
        positions = reading.positions;
    }
    return 0;
}
