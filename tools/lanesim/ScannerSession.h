#pragma once

// One simulated ROD4's side of the ASCII remote protocol, as bytes in and bytes out: commands
// from the station are cut from the receive stream, each is answered, and every scan becomes a
// measurement telegram while the station has the stream switched on. No I/O; the network and
// pseudo-terminal shells feed it.

#include "tools/lanesim/Rod4Wire.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lanesim {

// How the scanner is set up to report a beam; the station's ini key Connection/Protocol names it.
enum class TelegramFormat {
    Polar,     // ASCII_POLAR: one range per beam
    Cartesian, // ASCII_CARTESIAN: x and y per beam in the scanner's own frame
};

// What a beam without echo reads, in a full scan handed to measurement() and for steps beyond it.
inline constexpr std::uint16_t kNoEchoReading = 65535; // mm

// A beam in the scanner's own frame: theta = (step - 14) * 0.36 degree, the station's beam angle
// (step 14 horizontal, 264 straight down, 514 horizontal the other way); x = d*cos(theta),
// y = d*sin(theta), rounded to whole mm. So y grows downwards, x points to step 14's side, and
// hypot(x, y) is the polar range. A beam without echo is the point at the no-echo range along the
// beam, so a receiver that takes the length sees more than 10000 mm, i.e. no echo, as in polar.
wire::CartesianPoint cartesianPoint(int step, std::uint16_t range);

struct Segment {
    int number = 0; // 1..12
    int first = 0;  // first step sent
    int last = 0;   // one past the last step sent
    int count() const { return last - first; }
};

// Answers. Every command gets one short telegram of its own so that the station's receive stream
// looks like a scanner's after the start sequence: an accepted command is answered with its two
// command letters (STX "M+" ETX, "M-", "DS", "CS"); anything refused (unknown command, missing
// or extra arguments, a value outside the scanner's ranges) with STX "ER" ETX. Both are far
// shorter than a measurement telegram of one beam (20 characters), so a receiver that drops
// telegrams too short for its window drops every answer.
inline constexpr std::string_view kRefusedAnswer = "ER";

class ScannerSession {
public:
    explicit ScannerSession(TelegramFormat format) : format_(format) {}

    // Bytes as they arrive from the station, in any split; returns the framed answers to every
    // command completed by them, in order. Bytes outside STX..ETX are dropped.
    std::string receive(std::string_view bytes);

    // One scan: fullScan[s] is the range (mm) of step s; steps past its end read no echo.
    // Returns the framed measurement telegram when the stream is on and a segment is defined,
    // else nothing. Every call is a scan and advances the scan number, sent or not: the scanner
    // scans whether or not anybody listens.
    std::string measurement(std::span<const std::uint16_t> fullScan);

    bool streaming() const { return streaming_; }
    // The segment the stream carries: the lowest-numbered defined one. The telegram layout holds
    // one segment per scan, and the station defines exactly one.
    std::optional<Segment> activeSegment() const;
    int scans() const { return scans_; } // scans taken so far
    TelegramFormat format() const { return format_; }

private:
    std::string_view apply(const wire::ScannerCommand& command); // the answer text

    TelegramFormat format_;
    wire::CommandStream input_;
    std::array<std::optional<Segment>, 12> segments_; // index = segment number - 1
    bool streaming_ = false;
    int scans_ = 0;
};

} // namespace lanesim
