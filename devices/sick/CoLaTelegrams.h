#pragma once

// SICK CoLa A ("command language", ASCII): every telegram travels between STX and ETX. Cutting
// telegrams out of a TCP byte stream and building the station's command telegrams are pure
// functions over bytes, so a test compares exact bytes without a socket.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace devices::sick::cola {

inline constexpr char kStx = 0x02;
inline constexpr char kEtx = 0x03;

// The longest telegram kept while waiting for its ETX. A scan telegram of an LMS5xx with five
// echoes and two RSSI channels over its whole field stays well below it; anything longer is a
// stream that lost its framing, and keeping it would let a peer grow the buffer without end.
inline constexpr std::size_t kMaxPendingBytes = 256 * 1024;

struct CutResult {
    std::vector<std::string> telegrams; // STX ... ETX inclusive, in stream order
    std::size_t droppedBytes = 0;       // outside any telegram, or an overlong one
};

// Appends bytes to pending and cuts every complete telegram out of it. What stays in pending
// afterwards begins with an STX (or is empty) and is at most maxPending bytes long.
CutResult cutTelegrams(std::string& pending, std::string_view bytes,
                       std::size_t maxPending = kMaxPendingBytes);

// STX text ETX and the line feed the scanner's text stream appends.
std::string frame(std::string_view text);

// The configuration telegrams of the station's start sequence (texts only, unframed).
std::string setAccessModeCommand(std::string_view password); // user level 03 (authorised client)
// Output range 90 to 185 degrees in steps of 1/6 degree, in the scanner's 1/10000 degree units:
// step 0x683 = 1667, start 0xDBBA0 = 900000, stop 0x1C3A90 = 1850000.
inline constexpr std::string_view kOutputRangeCommand = "sWN LMPoutputRange 1 683 DBBA0 1C3A90";
inline constexpr std::string_view kWriteAllCommand = "sMN mEEwriteall";
inline constexpr std::string_view kRunCommand = "sMN Run";
inline constexpr std::string_view kSubscribeCommand = "sEN LMDscandata 1";
inline constexpr std::string_view kUnsubscribeCommand = "sEN LMDscandata 0";

// The start sequence in sending order, unframed.
std::vector<std::string> startSequence(std::string_view password);

// A command text as it may appear in a log: the access password replaced.
std::string loggable(std::string_view text);

} // namespace devices::sick::cola
