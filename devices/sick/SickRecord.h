#pragma once

// The SICK scan record ("<name>_data.utc"): one record per scan telegram, no header. A record is
// the values of the kept channels present, each as 16-bit unsigned little-endian, channel after
// channel in the order DIST1 ... DIST5, RSSI1, RSSI2, then the four bytes 00 43 54 55. A reader
// separates records by that trailer and needs the channel counts from elsewhere.

#include "devices/sick/ScanData.h"

#include <string>
#include <string_view>

namespace devices::sick {

inline constexpr std::string_view kSickRecordSuffix = "_data.utc";
inline constexpr std::string_view kSickRecordTrailer{"\x00\x43\x54\x55", 4};

std::string sickRecordBytes(const ScanData& scan);

} // namespace devices::sick
