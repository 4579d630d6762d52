/*
 * Turns received bytes into scanner commands and scan data into measurement text. CommandStream
 * gathers bytes and cuts out telegrams, readCommand splits one into a kind and numbers, and
 * validClear and validDefine check their ranges separately. The measurement functions return
 * unframed text; framed() adds the STX and ETX.
 */
#include "tools/lanesim/Rod4Wire.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace lanesim::wire {

std::string framed(std::string_view text) {
    std::string out(1, kStx);
    out += text;
    out += kEtx;
    return out;
}

void CommandStream::append(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() > kCapacity) {
        // Keep the newest bytes: an endless telegram or noise must not grow the buffer.
        buffer_.erase(0, buffer_.size() - kCapacity);
    }
}

// Call repeatedly until it returns nothing, since one append can complete several telegrams. An
// unfinished telegram stays buffered from its STX onwards, so the next append can complete it.
std::optional<std::string> CommandStream::next() {
    const std::size_t start = buffer_.find(kStx);
    if (start == std::string::npos) {
        buffer_.clear();
        return std::nullopt;
    }
    const std::size_t end = buffer_.find(kEtx, start + 1);
    if (end == std::string::npos) {
        buffer_.erase(0, start);
        return std::nullopt;
    }
    std::string text = buffer_.substr(start + 1, end - start - 1);
    buffer_.erase(0, end + 1);
    return text;
}

ScannerCommand readCommand(std::string_view text) {
    ScannerCommand c;
    if (text == "M+") {
        c.kind = ScannerCommand::Kind::MeasurementOn;
        return c;
    }
    if (text == "M-") {
        c.kind = ScannerCommand::Kind::MeasurementOff;
        return c;
    }
    ScannerCommand::Kind kind;
    // The blank is part of the prefix, so a bare "DS" is Unknown.
    if (text.starts_with("DS "))
        kind = ScannerCommand::Kind::ClearSegment;
    else if (text.starts_with("CS "))
        kind = ScannerCommand::Kind::DefineSegment;
    else
        return c;
    std::string_view rest = text.substr(3);
    while (!rest.empty()) {
        const std::size_t word = rest.find_first_not_of(' ');
        if (word == std::string_view::npos)
            break;
        rest.remove_prefix(word);
        const std::size_t blank = std::min(rest.find(' '), rest.size());
        long value = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + blank, value);
        // The whole word must be a number: "12a" stops at the "a" and makes the command Unknown.
        // "CS 1 0 528 0 0" yields five arguments.
        if (error != std::errc() || end != rest.data() + blank)
            return ScannerCommand{};
        c.arguments.push_back(value);
        rest.remove_prefix(blank);
    }
    c.kind = kind;
    return c;
}

bool validClear(const std::vector<long>& a) {
    return a.size() == 1 && a[0] >= 1 && a[0] <= 12;
}

// The size is tested first, which keeps the indexing within bounds. The first step must lie
// strictly below the last, so a one-step segment is refused.
bool validDefine(const std::vector<long>& a) {
    return a.size() == 5 && a[0] >= 1 && a[0] <= 12 && a[1] >= 0 && a[1] <= kLastStep && a[2] >= 0 &&
           a[2] <= kLastStep && a[1] < a[2] && a[3] >= 0 && a[3] <= 7 && a[4] >= 0 && a[4] <= 11;
}

namespace {

// Fixed-width decimal, right-aligned in `width` characters, then the separating blank.
void field(std::string& out, long value, int width) {
    char text[24];
    std::snprintf(text, sizeof text, "%*ld ", width, value);
    out += text;
}

std::string head(long scanNumber, int segment) {
    std::string out;
    // The remainder has at most nine digits, so the scan number never outgrows its ten characters
    // and the segment number stays at 11-13.
    field(out, scanNumber % 1000000000L, 10);
    field(out, segment, 3);
    return out;
}

} // namespace

std::string polarMeasurement(long scanNumber, int segment, std::span<const std::uint16_t> ranges) {
    std::string out = head(scanNumber, segment);
    for (std::uint16_t r : ranges)
        field(out, std::min<long>(r, 99999), 5);
    return out;
}

std::string cartesianMeasurement(long scanNumber, int segment, std::span<const CartesianPoint> points) {
    std::string out = head(scanNumber, segment);
    for (const CartesianPoint& p : points) {
        // Both limits, -99999 and 999999, are six characters long, so a point takes exactly 14
        // characters with its blanks.
        field(out, std::clamp(p.x, -99999L, 999999L), 6);
        field(out, std::clamp(p.y, -99999L, 999999L), 6);
    }
    return out;
}

} // namespace lanesim::wire
