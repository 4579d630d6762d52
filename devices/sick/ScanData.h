#pragma once

// The CoLa A scan telegram "LMDscandata" (answer "sRA" or subscribed event "sSN") and the
// scan-configuration answer "LMPscancfg", parsed from one telegram (STX ... ETX) into values.
// Tokens are separated by single blanks; numbers are upper-case hexadecimal.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devices::sick {

// The scanner's hexadecimal fields: '0'-'9' and 'A'-'F' shift the 32-bit accumulator left by four
// bits and add their value; every other character (lower case, sign, STX, ETX) is skipped.
std::uint32_t hexField(std::string_view token);

// Splits at single blanks: each blank ends a token, so two blanks give an empty token.
std::vector<std::string_view> splitTokens(std::string_view telegram);

// The 16-bit channels the station keeps, in record order.
inline constexpr std::array<std::string_view, 7> kKeptChannels{"DIST1", "DIST2", "DIST3", "DIST4",
                                                              "DIST5", "RSSI1", "RSSI2"};

// The scale factor (an IEEE single as eight hex digits) that doubles every value; any other
// factor leaves the values as sent.
inline constexpr std::string_view kDoubleScale = "40000000";

struct SickEncoder {
    std::uint32_t position = 0; // ticks
    std::uint32_t speed = 0;    // ticks/mm
};

struct SickChannel {
    std::string name;          // "DIST1", ..., "RSSI2", or any other name the scanner sends
    std::uint32_t scaleBits = 0; // IEEE single, as sent
    int multiplier = 1;        // 2 for kDoubleScale
    std::int32_t startAngle = 0; // 1/10000 degree
    std::uint32_t angularStep = 0; // 1/10000 degree
    std::vector<std::uint16_t> values; // mm (DIST) or signal strength (RSSI), multiplier applied
};

struct ScanData {
    std::uint32_t telegramCounter = 0;
    std::uint32_t scanCounter = 0;
    std::uint32_t scanFrequency = 0;        // 1/100 Hz
    std::uint32_t measurementFrequency = 0; // 100 Hz
    std::vector<SickEncoder> encoders;
    std::vector<SickChannel> channels; // every 16-bit channel, in telegram order

    // A kept channel by name, or null when the telegram has none.
    const SickChannel* channel(std::string_view name) const;
};

struct ScanConfiguration {
    std::uint32_t frequency = 0;  // 1/100 Hz
    std::uint32_t resolution = 0; // 1/10000 degree
    std::int32_t startAngle = 0;  // 1/10000 degree
    std::int32_t stopAngle = 0;   // 1/10000 degree
};

enum class TelegramKind {
    ScanData,          // "sRA"/"sSN" "LMDscandata"
    ScanConfiguration, // "sRA" "LMPscancfg"
    Other,             // acknowledgements and everything else: ignored
};

// What a telegram is, from its first tokens (without parsing the rest).
TelegramKind telegramKind(std::string_view telegram);

struct ScanDataResult {
    std::optional<ScanData> scan;
    std::string error; // why the telegram was refused, when scan is empty
};

// A scan telegram is refused as a whole when a count announces more tokens than the telegram
// holds: its values are never read past the telegram's end.
ScanDataResult parseScanData(std::string_view telegram);

std::optional<ScanConfiguration> parseScanConfiguration(std::string_view telegram);

} // namespace devices::sick
