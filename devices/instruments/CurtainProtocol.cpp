/*
 * Builds the three set-up frames and turns the curtain's byte stream into beam bits. The cutter
 * keeps unfinished bytes between calls and searches from the newest end, so a frame normally
 * counts as complete once the separator that opens the next one has arrived. When a frame is
 * taken, that closing separator stays in the buffer as the start of the following one, and
 * everything older goes.
 */
#include "devices/instruments/CurtainProtocol.h"

#include <algorithm>
#include <array>

namespace devices::instruments {

CurtainSetup curtainSetupFrames() {
    // Each data block holds two bytes per register: 16 bytes for 8 registers, 4 bytes for 2.
    const std::array<std::uint8_t, 16> sequence{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                                0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10};
    const std::array<std::uint8_t, 4> mode{0x06, 0x00, 0x00, 0x00};
    return {modbusWriteMultipleRegisters(1, 0x0048, 8, sequence),
            modbusWriteMultipleRegisters(1, 0x0084, 2, mode), modbusWriteSingleCoil(1, 0x0000, 0xFF00)};
}

std::string curtainPattern(const std::uint8_t* beamBytes, std::size_t count) {
    std::string pattern;
    pattern.reserve(count * 8);
    for (std::size_t i = 0; i < count; ++i)
        for (int bit = 7; bit >= 0; --bit)
            pattern.push_back((beamBytes[i] >> bit) & 1 ? '1' : '0');
    return pattern;
}

// The clamp to 0..31 keeps a read that begins three bytes after a separator within the 34 bytes of
// its frame. The buffer bound is at least 68 bytes, room for two frames.
CurtainFrameCutter::CurtainFrameCutter(int rayBytes, std::size_t maxBuffered)
    : rayBytes_(std::clamp(rayBytes, 0, static_cast<int>(kCurtainFrameBytes) - 3)),
      maxBuffered_(std::max(maxBuffered, 2 * kCurtainFrameBytes)) {}

std::vector<std::uint8_t> CurtainFrameCutter::append(const std::uint8_t* bytes, std::size_t count) {
    buffer_.insert(buffer_.end(), bytes, bytes + count);
    std::vector<std::uint8_t> beams;

    const auto lastSeparator = std::find(buffer_.rbegin(), buffer_.rend(), kCurtainSeparator);
    if (lastSeparator != buffer_.rend()) {
        const std::size_t e = static_cast<std::size_t>(buffer_.rend() - lastSeparator) - 1;
        if (e > 0) {
            // The reverse search begins at index e - 1: with 40 bytes and e = 34 it skips 6 and
            // starts at index 33.
            const auto before = std::find(buffer_.rbegin() + static_cast<std::ptrdiff_t>(buffer_.size() - e),
                                          buffer_.rend(), kCurtainSeparator);
            if (before != buffer_.rend()) {
                const std::size_t s = static_cast<std::size_t>(buffer_.rend() - before) - 1;
                if (e - s == kCurtainFrameBytes) {
                    const auto first = buffer_.begin() + static_cast<std::ptrdiff_t>(s + 3);
                    beams.assign(first, first + rayBytes_);
                    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(e));
                }
            }
        } else if (buffer_.size() == kCurtainFrameBytes) {
            // A lone frame as the first reception: its beam data are bytes 2 to 13.
            beams.assign(buffer_.begin() + 2, buffer_.begin() + 14);
            buffer_.clear();
        } else if (buffer_.size() > kCurtainFrameBytes) {
            buffer_.clear();
        }
    }

    if (buffer_.size() > maxBuffered_) {
        ++overflows_;
        // base() points one past the separator found, so minus one keeps that separator at the
        // front. If the tail after it is still too long, everything goes.
        const auto keep = std::find(buffer_.rbegin(), buffer_.rend(), kCurtainSeparator);
        if (keep == buffer_.rend())
            buffer_.clear();
        else
            buffer_.erase(buffer_.begin(), keep.base() - 1);
        if (buffer_.size() > maxBuffered_)
            buffer_.clear();
    }
    return beams;
}

} // namespace devices::instruments
