#pragma once

// The simulated RSL 430's measurement datagrams, from the scanner's UDP telegram description and
// independent of the station's parser: every scan of 901 distances goes out as two datagrams,
// part 0 with the first 490 values and part 1 with the other 411. Little-endian header of 20
// bytes: total length, 8 reserved bytes, telegram type 6, part number, scan number.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace lanesim::rslwire {

inline constexpr int kPart0Values = 490;
inline constexpr int kPart1Values = 411;
inline constexpr std::uint16_t kNoEcho = 0xFFFF;

std::array<std::string, 2> scanDatagrams(std::uint32_t scanNumber, std::span<const std::uint16_t> values);

} // namespace lanesim::rslwire
