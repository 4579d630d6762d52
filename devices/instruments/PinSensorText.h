#pragma once

// The pin-position distance sensor sends its distance as decimal text ("012345\r\n"). A reading
// too short to hold a distance, or one that does not start with a number, stands for a missed
// reading: the position is then extrapolated from the two before it.

#include <string_view>

namespace devices::instruments {

struct PinPositions {
    int position = 0; // mm, the current lane position
    int last = 0;     // the two latest positions, for the extrapolation
    int previous = 0;
};

enum class PinReadingKind { Measured, ShortText, NotANumber };

struct PinReading {
    PinPositions positions;
    PinReadingKind kind = PinReadingKind::Measured;
};

// One reception of the sensor (the bytes of one read, more than four of them). The text ends at
// its first zero byte.
PinReading takePinReading(std::string_view received, const PinPositions& before);

} // namespace devices::instruments
