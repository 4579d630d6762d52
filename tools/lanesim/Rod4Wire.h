#pragma once

// The ROD4's ASCII remote protocol as the scanner itself speaks it, written for the simulator
// from the protocol's description and not from the station's code, so the station's parser is
// checked against an encoder of its own: telegrams framed by STX and ETX, the commands the
// scanner understands, and measurement telegrams with fixed-width fields.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lanesim::wire {

inline constexpr char kStx = 0x02;
inline constexpr char kEtx = 0x03;
inline constexpr int kLastStep = 528;

std::string framed(std::string_view text);

// The scanner's receive side: bytes in any split, telegrams out. Bytes before an STX are
// noise; a telegram that never ends is dropped once the buffer is full.
class CommandStream {
public:
    static constexpr std::size_t kCapacity = 8192;
    void append(std::string_view bytes);
    // The next complete telegram's text (without STX and ETX), if any.
    std::optional<std::string> next();

private:
    std::string buffer_;
};

struct ScannerCommand {
    enum class Kind { MeasurementOn, MeasurementOff, ClearSegment, DefineSegment, Unknown };
    Kind kind = Kind::Unknown;
    std::vector<long> arguments; // decimal arguments; a non-number makes the command Unknown
};
ScannerCommand readCommand(std::string_view text);

// The scanner's checks of its segment commands ("DS n", "CS n first last p4 p5").
bool validClear(const std::vector<long>& args);
bool validDefine(const std::vector<long>& args);

// Measurement telegram text: scan number in characters 0-9, segment number in 11-13, then per
// beam a 5-character range (polar) or 6-character x and y (Cartesian), each field followed by a
// blank.
std::string polarMeasurement(long scanNumber, int segment, std::span<const std::uint16_t> ranges);
struct CartesianPoint {
    long x = 0; // mm
    long y = 0; // mm
};
std::string cartesianMeasurement(long scanNumber, int segment, std::span<const CartesianPoint> points);

} // namespace lanesim::wire
