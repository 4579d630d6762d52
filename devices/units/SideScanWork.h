#pragma once

// The work a side unit does with one telegram in the measuring state, free of threads and
// sockets: the ranges, the object test and the live cross-section.

#include "devices/rod4/Telegram.h"
#include "engine/Types.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace devices {

// The window's ranges from a measurement telegram. Cartesian telegrams carry x and y per beam;
// their range is the distance of that point from the scanner. False, with nothing changed, for
// a telegram shorter than the window (a command answer, a cut telegram).
bool rangesFromTelegram(std::string_view telegram, int count, bool cartesian,
                        Leuze::ROD4::ROD4Scan& scratch, std::vector<std::uint16_t>& ranges);

// The live cross-section from the object beams of a tested scan (live transform, with the
// rotation correction): points, extreme, heights, distance, time and side.
void buildLiveProfile(std::span<const engine::ScanPoint> points, bool isLeft,
                      const engine::ScannerCalibration& cal, int distance, double timeStamp,
                      engine::SideProfile& profile);

} // namespace devices
