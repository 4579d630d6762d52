/*
 * Turns one reception into the next set of positions, working from its arguments alone. A text
 * that gives a number sets the position directly; otherwise the last step is repeated. Either
 * result goes into the history, so several misses in a row keep moving by the same step.
 */
#include "devices/instruments/PinSensorText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

namespace devices::instruments {

namespace {

constexpr std::size_t kShortestText = 6;

int clampedInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// The leading decimal integer, as the C library reads one (blanks, optional sign, digits);
// nothing when no digit follows. Values beyond the int range saturate.
bool leadingInteger(std::string_view text, int& value) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t v = 0;
    const std::size_t firstDigit = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        // The cap at 2^40 keeps v * 10 within 64 bits however many digits come, and it is still
        // beyond the int range, so clampedInt saturates.
        v = std::min<std::int64_t>(v * 10 + (text[i] - '0'), std::int64_t{1} << 40);
        ++i;
    }
    if (i == firstDigit)
        return false;
    value = clampedInt(negative ? -v : v);
    return true;
}

} // namespace

PinReading takePinReading(std::string_view received, const PinPositions& before) {
    // Without a zero byte find gives npos, and min then takes the whole reception.
    const std::string_view text = received.substr(0, std::min(received.find('\0'), received.size()));
    PinReading r;
    int measured = 0;
    if (text.size() < kShortestText) {
        r.kind = PinReadingKind::ShortText;
    } else if (!leadingInteger(text, measured)) {
        r.kind = PinReadingKind::NotANumber;
    }
    // With last 1200 and previous 1000 a miss gives 2 x 1200 - 1000 = 1400, and a second miss
    // 1600.
    r.positions.position = r.kind == PinReadingKind::Measured
                               ? measured
                               : clampedInt(2 * static_cast<std::int64_t>(before.last) - before.previous);
    r.positions.previous = before.last;
    r.positions.last = r.positions.position;
    return r;
}

} // namespace devices::instruments
