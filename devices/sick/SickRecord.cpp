/*
 * Serialises one scan for the record file, low byte first: 0x0102 becomes 02 01.
 */
#include "devices/sick/SickRecord.h"

namespace devices::sick {

std::string sickRecordBytes(const ScanData& scan) {
    std::string out;
    for (const std::string_view name : kKeptChannels) {
        const SickChannel* channel = scan.channel(name);
        if (!channel)
            continue;
        for (const std::uint16_t v : channel->values) {
            out += static_cast<char>(v & 0xFF);
            out += static_cast<char>(v >> 8);
        }
    }
    // The trailer's explicit length of 4 keeps its leading zero byte.
    out += kSickRecordTrailer;
    return out;
}

} // namespace devices::sick
