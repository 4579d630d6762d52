#pragma once

// The serial LED board's frame: a 67-byte header, then the text in the board's code page with
// its frame bytes escaped, then two check bytes (always 0xFF 0xFF) and the end byte 0x5A.

#include <cstdint>
#include <span>
#include <vector>

namespace devices::led {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kSerialLedHeaderBytes = 67;

// Where and how a text is shown; every value is one byte on the line (0..255).
struct SerialTextPlacement {
    int x = 0, y = 0, w = 0, h = 0;
    int font = 0; // 0, 1 or 2; any other value is sent as font 0
    int a = 0, b = 0, c = 0, d = 0;
};

// 0xA5 -> A6 02, 0xA6 -> A6 01, 0x5A -> 5B 02, 0x5B -> 5B 01.
Bytes escapeLedText(std::span<const std::uint8_t> text);
// The header for an escaped text of escapedLength bytes (taken modulo 256 where it is sent).
Bytes serialLedHeader(const SerialTextPlacement& p, std::size_t escapedLength);
// The escaped text followed by 0xFF 0xFF 0x5A.
Bytes serialLedBody(std::span<const std::uint8_t> escapedText);

// The board's placements as the window uses them.
SerialTextPlacement serialLine1();
SerialTextPlacement serialLine2();
SerialTextPlacement serialLine2Long(); // "测量即将开始,请等待测量指令"
// count spaces at (x, y): full-width (mode 0) or ASCII (mode 1), font 2, height 32.
SerialTextPlacement serialClearPlacement(int x, int y, int count, int mode);

} // namespace devices::led
