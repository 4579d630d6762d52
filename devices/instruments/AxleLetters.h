#pragma once

// The axle-distance instrument sends one letter per event as an axle crosses its line: "B",
// "C" and "A" in turn for every axle, a few milliseconds apart at walking speed. Every letter
// counts, so one poll may bring several; any other byte is noise.

#include <string>
#include <string_view>

namespace devices::instruments {

// The event letters among one poll's bytes, in arrival order.
std::string axleLetters(std::string_view bytes);

} // namespace devices::instruments
