/*
 * Plays the scanner's end of the dialogue on state that outlives the single call. Received bytes
 * are cut into commands, which switch the stream flag and fill or empty the segment slots; a
 * measurement then reads both to decide whether the scan yields a telegram and which steps it
 * covers. Scans and commands meet only in that state, so a command counts from the next scan on.
 */
#include "tools/lanesim/ScannerSession.h"

#include "tools/lanesim/ScannerModel.h"

#include <cmath>
#include <vector>

namespace lanesim {

using wire::ScannerCommand;

// Step 139 lies 125 steps past the horizontal, at 45 degrees, so a range of 65535 becomes (46340,
// 46340).
wire::CartesianPoint cartesianPoint(int step, std::uint16_t range) {
    const double d = range;
    const double angle = rod4StepAngle(step);
    return {std::lround(d * std::cos(angle)), std::lround(d * std::sin(angle))};
}

std::string ScannerSession::receive(std::string_view bytes) {
    input_.append(bytes);
    std::string answers;
    // Each pass takes one telegram out of a bounded buffer, so the loop ends.
    while (const auto text = input_.next())
        answers += wire::framed(apply(wire::readCommand(*text)));
    return answers;
}

std::string_view ScannerSession::apply(const ScannerCommand& command) {
    const auto& args = command.arguments;
    switch (command.kind) {
    case ScannerCommand::Kind::MeasurementOn:
        streaming_ = true;
        return "M+";
    case ScannerCommand::Kind::MeasurementOff:
        streaming_ = false;
        return "M-";
    case ScannerCommand::Kind::ClearSegment:
        if (!wire::validClear(args))
            return kRefusedAnswer;
        // The index has no check of its own: validClear must have passed first. The stream flag
        // stays on, so telegrams resume once a segment is defined again.
        segments_[static_cast<std::size_t>(args[0] - 1)].reset();
        return "DS";
    case ScannerCommand::Kind::DefineSegment:
        if (!wire::validDefine(args))
            return kRefusedAnswer;
        // Defining a number again replaces its segment.
        segments_[static_cast<std::size_t>(args[0] - 1)] =
            Segment{static_cast<int>(args[0]), static_cast<int>(args[1]), static_cast<int>(args[2])};
        return "CS";
    case ScannerCommand::Kind::Unknown:
        break;
    }
    return kRefusedAnswer;
}

// With 3 and 5 defined the result is 3; clearing 3 makes 5 the active one.
std::optional<Segment> ScannerSession::activeSegment() const {
    for (const auto& segment : segments_)
        if (segment)
            return segment;
    return std::nullopt;
}

std::string ScannerSession::measurement(std::span<const std::uint16_t> fullScan) {
    const int scanNumber = ++scans_;
    const auto segment = activeSegment();
    if (!streaming_ || !segment)
        return {};
    // A negative step would turn into a huge index here and so also read as no echo.
    auto range = [&](int step) {
        const auto s = static_cast<std::size_t>(step);
        return s < fullScan.size() ? fullScan[s] : kNoEchoReading;
    };
    if (format_ == TelegramFormat::Polar) {
        std::vector<std::uint16_t> ranges(static_cast<std::size_t>(segment->count()));
        for (int i = 0; i < segment->count(); ++i)
            ranges[static_cast<std::size_t>(i)] = range(segment->first + i);
        return wire::framed(wire::polarMeasurement(scanNumber, segment->number, ranges));
    }
    std::vector<wire::CartesianPoint> points(static_cast<std::size_t>(segment->count()));
    for (int i = 0; i < segment->count(); ++i)
        points[static_cast<std::size_t>(i)] =
            cartesianPoint(segment->first + i, range(segment->first + i));
    return wire::framed(wire::cartesianMeasurement(scanNumber, segment->number, points));
}

} // namespace lanesim
