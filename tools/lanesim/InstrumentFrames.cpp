/*
 * Builds each instrument's frame from plain values, limiting them first so that the frame lengths
 * stay fixed.
 */
#include "tools/lanesim/InstrumentFrames.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace lanesim {

std::string curtainFrame(std::span<const std::uint8_t> beamBytes) {
    // Filling with 0xFF supplies both the status byte and the tail: 12 beam bytes land in 3 to 14,
    // and 15 to 33 stay 0xFF.
    std::string frame(kCurtainFrameBytes, static_cast<char>(0xFF));
    frame[0] = 0x20;
    frame[1] = 0x01;
    const std::size_t count = std::min(beamBytes.size(), kCurtainFrameBytes - kCurtainBeamOffset);
    for (std::size_t i = 0; i < count; ++i)
        frame[kCurtainBeamOffset + i] = static_cast<char>(beamBytes[i]);
    return frame;
}

std::string distanceReading(int millimetres) {
    char text[16];
    std::snprintf(text, sizeof text, "%06d\r\n", std::clamp(millimetres, 0, 999999));
    return text;
}

std::string weightFrame(int kilograms) {
    char digits[16];
    // The sign travels separately, so -250 becomes '-' and "000250".
    std::snprintf(digits, sizeof digits, "%06d", std::min(std::abs(kilograms), 999999));
    std::string frame;
    frame.push_back(0x02);
    frame.push_back(kilograms < 0 ? '-' : '+');
    frame += digits;
    frame.push_back('0');
    frame.push_back(0x03);
    return frame;
}

} // namespace lanesim
