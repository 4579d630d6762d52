#pragma once

// The simulated SICK LMS's side of CoLa A, written from the scanner's telegram listing and
// independent of the station's parser: commands are cut from the receive stream between STX
// and ETX, scan telegrams are built token by token ("sSN LMDscandata ...", numbers in upper-case
// hexadecimal, single blanks).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lanesim::sickwire {

inline constexpr char kStx = 0x02;
inline constexpr char kEtx = 0x03;

// Cuts complete commands (text between STX and ETX) from what arrived; keeps the rest. Bytes
// outside STX..ETX (the line feed a station appends) are dropped; an unfinished command longer
// than 4096 bytes is dropped too.
std::vector<std::string> cutCommands(std::string& pending, std::string_view bytes);

std::string framed(std::string_view text); // STX text ETX

struct Channel {
    std::string name;        // "DIST1", "RSSI1"
    bool doubled = false;    // scale factor 2.0: values are sent halved
    std::int32_t startAngle = 0;   // 1/10000 degree
    std::uint32_t angularStep = 0; // 1/10000 degree
    std::vector<std::uint32_t> values; // as measured (mm or signal strength)
};

struct ScanTelegram {
    std::uint32_t serial = 0x5A1C0DE;
    std::uint32_t telegramCounter = 0;
    std::uint32_t scanCounter = 0;
    std::uint32_t microsSinceStart = 0;
    std::uint32_t scanFrequency = 2500;       // 1/100 Hz: 25 Hz
    std::uint32_t measurementFrequency = 285; // 100 Hz units: 28.5 kHz
    std::vector<std::pair<std::uint32_t, std::uint32_t>> encoders; // position (ticks), speed (ticks/mm)
    std::vector<Channel> channels;
};

// "sSN LMDscandata ..." framed.
std::string scanTelegram(const ScanTelegram& scan);

std::string hex(std::uint32_t value);

} // namespace lanesim::sickwire
