/*
 * Encodes one scan as two binary datagrams that share a scan number and are told apart by their
 * part number, 0 or 1. Multi-byte values go out low byte first, so 0x1234 becomes 34 12.
 */
#include "tools/lanesim/RslWire.h"

namespace lanesim::rslwire {

namespace {
void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}
std::string datagram(std::uint32_t scanNumber, std::uint16_t part, std::span<const std::uint16_t> values, int from,
                     int count) {
    std::string out;
    // The size includes the 20 header bytes: three values give 26.
    put32(out, static_cast<std::uint32_t>(20 + 2 * count));
    out.append(8, '\0');
    put16(out, 6);
    put16(out, part);
    put32(out, scanNumber);
    // Values missing from a short scan are sent as kNoEcho, keeping the datagram's size fixed.
    for (int k = from; k < from + count; ++k)
        put16(out, static_cast<std::size_t>(k) < values.size() ? values[static_cast<std::size_t>(k)] : kNoEcho);
    return out;
}
} // namespace

std::array<std::string, 2> scanDatagrams(std::uint32_t scanNumber, std::span<const std::uint16_t> values) {
    return {datagram(scanNumber, 0, values, 0, kPart0Values),
            datagram(scanNumber, 1, values, kPart0Values, kPart1Values)};
}

} // namespace lanesim::rslwire
