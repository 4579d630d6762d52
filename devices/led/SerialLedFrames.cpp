/*
 * Builds the bytes of one LED frame without keeping state. The caller escapes the text first,
 * gives the escaped length to the header and the escaped bytes to the body, and sends the header
 * before the body.
 */
#include "devices/led/SerialLedFrames.h"

namespace devices::led {

namespace {

// Keeps the low eight bits: 256 becomes 0 and -1 becomes 0xFF.
std::uint8_t byteOf(int v) { return static_cast<std::uint8_t>(v & 0xFF); }

} // namespace

Bytes escapeLedText(std::span<const std::uint8_t> text) {
    Bytes out;
    out.reserve(text.size() + 8);
    for (std::uint8_t b : text) {
        // The lead bytes 0xA6 and 0x5B are escaped too, so the mapping stays reversible: 41 A5 5B
        // becomes 41 A6 02 5B 01.
        switch (b) {
        case 0xA5: out.insert(out.end(), {0xA6, 0x02}); break;
        case 0xA6: out.insert(out.end(), {0xA6, 0x01}); break;
        case 0x5A: out.insert(out.end(), {0x5B, 0x02}); break;
        case 0x5B: out.insert(out.end(), {0x5B, 0x01}); break;
        default: out.push_back(b);
        }
    }
    return out;
}

Bytes serialLedHeader(const SerialTextPlacement& p, std::size_t escapedLength) {
    // For 10 escaped bytes the four length-dependent header bytes are 55, 50, 46 and 19.
    const int n = static_cast<int>(escapedLength % 256);
    Bytes h(kSerialLedHeaderBytes, 0x00);
    for (int i = 0; i < 8; ++i)
        h[static_cast<std::size_t>(i)] = 0xA5;
    h[8] = 0x01;
    h[11] = 0x80;
    h[18] = 0x51;
    h[19] = 0x02;
    h[20] = byteOf(n + 45);
    h[22] = 0xA3;
    h[23] = 0x06;
    h[24] = 0x01;
    h[25] = byteOf(n + 40);
    h[28] = 0x01;
    h[29] = byteOf(n + 36);
    h[32] = byteOf(p.x);
    h[34] = byteOf(p.y);
    h[36] = byteOf(p.w);
    h[38] = byteOf(p.h);
    h[40] = 0x01;
    h[43] = 0x02;
    h[48] = byteOf(p.a);
    h[49] = 0x02;
    h[50] = byteOf(p.b);
    h[52] = byteOf(p.c);
    h[53] = byteOf(p.d);
    h[54] = byteOf(n + 9);
    const char fontDigit = p.font == 1 ? '1' : p.font == 2 ? '2' : '0';
    const std::uint8_t tail[9] = {'\\', 'F', 'O', '0', '0', static_cast<std::uint8_t>(fontDigit), '\\', 'C', 0x01};
    // The nine bytes fill indexes 58 to 66, the end of the header, so the text follows them
    // directly.
    for (int i = 0; i < 9; ++i)
        h[static_cast<std::size_t>(58 + i)] = tail[i];
    return h;
}

Bytes serialLedBody(std::span<const std::uint8_t> escapedText) {
    Bytes body(escapedText.begin(), escapedText.end());
    body.insert(body.end(), {0xFF, 0xFF, 0x5A});
    return body;
}

SerialTextPlacement serialLine1() { return {0, 0, 32, 32, 0, 2, 1, 0, 0}; }
SerialTextPlacement serialLine2() { return {0, 32, 32, 32, 2, 2, 1, 0, 0}; }
// Differs from serialLine2 only in b (3 instead of 1) and c (2 instead of 0).
SerialTextPlacement serialLine2Long() { return {0, 32, 32, 32, 2, 2, 3, 2, 0}; }

SerialTextPlacement serialClearPlacement(int x, int y, int count, int mode) {
    return {x, y, (mode == 0 ? 3 : 4) * count, 32, 2, 0, 0, 0, 0};
}

} // namespace devices::led
