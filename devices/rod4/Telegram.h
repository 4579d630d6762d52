#pragma once

// The ROD4 ASCII remote protocol as bytes: command framing, cutting the receive stream into
// telegrams, and the measurement telegram's layout. Pure functions and a buffer; no I/O.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace devices::rod4 {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr int kMaxStep = 528;            // scanner steps 0..528
constexpr std::size_t kReceiveBufferBytes = 7424;

// STX, text, ETX.
std::string frameCommand(std::string_view text);
// The command telegrams; nullopt (nothing to send) when an argument is out of range.
std::string measurementCommand(bool on);                       // "M+" / "M-"
std::optional<std::string> clearSegmentCommand(int segment);   // "DS n", 1 <= n <= 12
std::optional<std::string> defineSegmentCommand(int segment, int first, int last, int p4, int p5);

// The receive stream. Bytes before an STX are dropped; a telegram is what lies between STX and
// the next ETX. The buffer holds at most kReceiveBufferBytes: when it is full without an ETX
// the stale bytes are dropped, so a broken stream can never stall the reader.
class TelegramBuffer {
public:
    enum class Result { Nothing, Incomplete, Telegram };

    // Free room at the end of the buffer, to read into; commit() what was read.
    std::span<char> freeSpace();
    void commit(std::size_t bytes);
    void append(std::string_view bytes); // for tests and the simulator: copies as much as fits

    // Hands out the next telegram (without STX/ETX) in `telegram`.
    Result extract(std::string& telegram);

    std::size_t size() const { return fill_; }
    std::size_t droppedBytes() const { return dropped_; }

private:
    char data_[kReceiveBufferBytes];
    std::size_t fill_ = 0;
    std::size_t dropped_ = 0;
};

// One point of a measurement telegram: the distance (polar) or x and y (Cartesian), mm.
struct ROD4Point {
    int first = 0;
    int second = 0;
};

struct ROD4Scan {
    int scanNumber = 0;
    int segment = 0;
    std::vector<ROD4Point> points;
};

// Layout: 10 characters scan number, separator, 3 characters segment, separator, then per point
// 5 characters distance and a separator (polar) or 6 characters x, separator, 6 characters y,
// separator (Cartesian). The telegram carries no count: the receiver knows it from the segment
// it defined. nullopt when the text is shorter than `count` points need.
std::optional<ROD4Scan> parseMeasurement(std::string_view telegram, int count, bool cartesian);
// Into a scan whose storage is reused; false when too short.
bool parseMeasurement(std::string_view telegram, int count, bool cartesian, ROD4Scan& scan);

// The telegram texts a scanner sends (without STX/ETX), for the simulated scanner.
std::string formatPolarMeasurement(int scanNumber, int segment, std::span<const std::uint16_t> ranges);
std::string formatCartesianMeasurement(int scanNumber, int segment, std::span<const ROD4Point> points);

// A command as the scanner receives it.
struct Command {
    enum class Kind { MeasurementOn, MeasurementOff, ClearSegment, DefineSegment, Unknown };
    Kind kind = Kind::Unknown;
    std::vector<int> arguments;
};
Command parseCommand(std::string_view text);

} // namespace devices::rod4
