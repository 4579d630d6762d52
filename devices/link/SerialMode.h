#pragma once

// The line settings of a serial port and the mode texts they are written as ("9600,8,n,1").

#include <optional>
#include <string_view>

namespace devices::link {

enum class Parity { None, Odd, Even, Mark, Space };
enum class StopBits { One, OneAndHalf, Two };

struct SerialLineSettings {
    int baudRate = 9600;
    int dataBits = 8; // 5..8
    Parity parity = Parity::None;
    StopBits stopBits = StopBits::One;

    friend bool operator==(const SerialLineSettings&, const SerialLineSettings&) = default;
};

// Parses a mode text: baud rate, data bits, parity letter (n, o, e, m, s) and stop bits (1,
// 1.5, 2), separated by commas. Data bits and parity may come in either order, as in
// "9600,8,n,1" and in the Windows MODE command's "9600,n,8,1". Nothing when a field is missing,
// unknown or out of range.
std::optional<SerialLineSettings> parseSerialMode(std::string_view mode);

} // namespace devices::link
