#include "tools/lanesim/ScannerSession.h"

#include "tools/lanesim/ScannerModel.h"

#include <cmath>
#include <vector>

namespace lanesim {

using Leuze::ROD4::Command;

Leuze::ROD4::ROD4Point cartesianPoint(int step, std::uint16_t range) {
    const double d = range;
    const double angle = rod4StepAngle(step);
    return {static_cast<int>(std::lround(d * std::cos(angle))),
            static_cast<int>(std::lround(d * std::sin(angle)))};
}

std::string ScannerSession::receive(std::string_view bytes) {
    input_.append(bytes);
    std::string answers;
    std::string text;
    // Each pass takes one telegram out of a bounded buffer, so the loop ends.
    while (input_.extract(text) == Leuze::ROD4::TelegramBuffer::Result::Telegram)
        answers += Leuze::ROD4::frameCommand(apply(Leuze::ROD4::parseCommand(text)));
    return answers;
}

std::string_view ScannerSession::apply(const Command& command) {
    const auto& args = command.arguments;
    switch (command.kind) {
    case Command::Kind::MeasurementOn:
        streaming_ = true;
        return "M+";
    case Command::Kind::MeasurementOff:
        streaming_ = false;
        return "M-";
    case Command::Kind::ClearSegment:
        // The scanner's ranges are the ones the station's command builders keep to.
        if (args.size() != 1 || !Leuze::ROD4::clearSegmentCommand(args[0]))
            return kRefusedAnswer;
        segments_[static_cast<std::size_t>(args[0] - 1)].reset();
        return "DS";
    case Command::Kind::DefineSegment:
        if (args.size() != 5 ||
            !Leuze::ROD4::defineSegmentCommand(args[0], args[1], args[2], args[3], args[4]))
            return kRefusedAnswer;
        segments_[static_cast<std::size_t>(args[0] - 1)] = Segment{args[0], args[1], args[2]};
        return "CS";
    case Command::Kind::Unknown:
        break;
    }
    return kRefusedAnswer;
}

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
    auto range = [&](int step) {
        const auto s = static_cast<std::size_t>(step);
        return s < fullScan.size() ? fullScan[s] : kNoEchoReading;
    };
    if (format_ == TelegramFormat::Polar) {
        std::vector<std::uint16_t> ranges(static_cast<std::size_t>(segment->count()));
        for (int i = 0; i < segment->count(); ++i)
            ranges[static_cast<std::size_t>(i)] = range(segment->first + i);
        return Leuze::ROD4::frameCommand(
            Leuze::ROD4::formatPolarMeasurement(scanNumber, segment->number, ranges));
    }
    std::vector<Leuze::ROD4::ROD4Point> points(static_cast<std::size_t>(segment->count()));
    for (int i = 0; i < segment->count(); ++i)
        points[static_cast<std::size_t>(i)] =
            cartesianPoint(segment->first + i, range(segment->first + i));
    return Leuze::ROD4::frameCommand(
        Leuze::ROD4::formatCartesianMeasurement(scanNumber, segment->number, points));
}

} // namespace lanesim
