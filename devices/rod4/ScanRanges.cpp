/*
 * Turns a parsed telegram into one 16-bit range per beam, for the side and front units alike.
 */
#include "devices/rod4/ScanRanges.h"

#include <algorithm>
#include <cmath>

namespace devices {

bool rangesFromTelegram(std::string_view telegram, int count, bool cartesian,
                        rod4::ROD4Scan& scratch, std::vector<std::uint16_t>& ranges) {
    if (!rod4::parseMeasurement(telegram, count, cartesian, scratch))
        return false;
    ranges.resize(scratch.points.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const auto& p = scratch.points[i];
        // Converted to double before multiplying, so large coordinates cannot overflow: x 300 and
        // y 400 give 500.
        const double range = cartesian ? std::sqrt(double(p.first) * p.first + double(p.second) * p.second)
                                       : static_cast<double>(p.first);
        // Limited before the cast, which would otherwise wrap: 70000 becomes 65535, not 4464.
        ranges[i] = static_cast<std::uint16_t>(std::clamp(std::lround(range), 0L, 65535L));
    }
    return true;
}

} // namespace devices
