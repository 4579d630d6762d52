#pragma once

#include "devices/rod4/Telegram.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace devices {

// The window's ranges from a measurement telegram. Cartesian telegrams carry x and y per beam;
// their range is the distance of that point from the scanner. False, with nothing changed, for
// a telegram shorter than the window (a command answer, a cut telegram).
bool rangesFromTelegram(std::string_view telegram, int count, bool cartesian,
                        rod4::ROD4Scan& scratch, std::vector<std::uint16_t>& ranges);

} // namespace devices
