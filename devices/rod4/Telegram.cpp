#include "devices/rod4/Telegram.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

namespace devices::rod4 {

std::string frameCommand(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() + 2);
    bytes.push_back(STX);
    bytes.append(text);
    bytes.push_back(ETX);
    return bytes;
}

std::string measurementCommand(bool on) { return frameCommand(on ? "M+" : "M-"); }

std::optional<std::string> clearSegmentCommand(int segment) {
    if (segment < 1 || segment > 12)
        return std::nullopt;
    return frameCommand("DS " + std::to_string(segment));
}

std::optional<std::string> defineSegmentCommand(int segment, int first, int last, int p4, int p5) {
    // The scanner's own checks, on the values taken as unsigned (a negative one is too large).
    auto u = [](int v) { return static_cast<unsigned>(v); };
    if (segment < 1 || segment > 12 || u(first) > kMaxStep || u(last) > kMaxStep ||
        u(first) >= u(last) || u(p4) > 7 || u(p5) > 11)
        return std::nullopt;
    char text[64];
    std::snprintf(text, sizeof text, "CS %d %d %d %d %d", segment, first, last, p4, p5);
    return frameCommand(text);
}

// ---- receive stream ---------------------------------------------------------------------------

std::span<char> TelegramBuffer::freeSpace() { return {data_ + fill_, kReceiveBufferBytes - fill_}; }

void TelegramBuffer::commit(std::size_t bytes) { fill_ = std::min(kReceiveBufferBytes, fill_ + bytes); }

namespace {

// True when the bytes hold a whole telegram: an STX with an ETX somewhere after it.
bool holdsTelegram(const char* data, std::size_t fill) {
    const char* start = static_cast<const char*>(std::memchr(data, STX, fill));
    if (!start)
        return false;
    const std::size_t after = static_cast<std::size_t>(start - data) + 1;
    return std::memchr(start + 1, ETX, fill - after) != nullptr;
}

} // namespace

void TelegramBuffer::append(std::string_view bytes) {
    while (!bytes.empty()) {
        auto room = freeSpace();
        if (room.empty()) {
            // Full. A whole telegram waits for its reader: keep it and take no more. Without
            // one, extract() drops the bytes that can never become a telegram and makes room.
            if (holdsTelegram(data_, fill_))
                return;
            std::string unused;
            extract(unused);
            continue;
        }
        const std::size_t n = std::min(room.size(), bytes.size());
        std::memcpy(room.data(), bytes.data(), n);
        commit(n);
        bytes.remove_prefix(n);
    }
}

TelegramBuffer::Result TelegramBuffer::extract(std::string& telegram) {
    if (fill_ < 2)
        return Result::Nothing;
    // Drop everything before the first STX.
    const char* start = static_cast<const char*>(std::memchr(data_, STX, fill_));
    const std::size_t skip = start ? static_cast<std::size_t>(start - data_) : fill_;
    if (skip > 0) {
        std::memmove(data_, data_ + skip, fill_ - skip);
        fill_ -= skip;
        dropped_ += skip;
    }
    if (fill_ < 2)
        return Result::Nothing;
    const char* end = static_cast<const char*>(std::memchr(data_ + 1, ETX, fill_ - 1));
    if (!end) {
        if (fill_ == kReceiveBufferBytes) {
            // A telegram longer than the buffer: drop it, keep whatever starts after it.
            const char* next = static_cast<const char*>(std::memchr(data_ + 1, STX, fill_ - 1));
            const std::size_t keep = next ? static_cast<std::size_t>(data_ + fill_ - next) : 0;
            dropped_ += fill_ - keep;
            std::memmove(data_, data_ + fill_ - keep, keep);
            fill_ = keep;
        }
        return Result::Incomplete;
    }
    const std::size_t e = static_cast<std::size_t>(end - data_);
    telegram.assign(data_ + 1, e - 1);
    std::memmove(data_, data_ + e + 1, fill_ - e - 1);
    fill_ -= e + 1;
    return Result::Telegram;
}

// ---- measurement telegrams --------------------------------------------------------------------

namespace {

constexpr std::size_t kHeaderChars = 15;
constexpr std::size_t kPolarPointChars = 6;
constexpr std::size_t kCartesianPointChars = 14;

// A fixed-width decimal field: leading blanks, optional sign, digits up to the first other
// character. A value beyond the int range saturates; a command's argument runs to the next
// blank, so its digits are not bounded by the field.
int field(std::string_view text, std::size_t offset, std::size_t width) {
    std::string_view f = text.substr(offset, width);
    while (!f.empty() && f.front() == ' ')
        f.remove_prefix(1);
    bool negative = false;
    if (!f.empty() && (f.front() == '-' || f.front() == '+')) {
        negative = f.front() == '-';
        f.remove_prefix(1);
    }
    long long value = 0;
    for (char c : f) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        value = std::min(value * 10 + (c - '0'), 1LL << 40);
    }
    return static_cast<int>(std::clamp<long long>(negative ? -value : value, INT_MIN, INT_MAX));
}

// Whether a measurement field holds a number and nothing else: leading blanks, an optional sign,
// then digits to the field's end (or the telegram's).
bool isNumberField(std::string_view text, std::size_t offset, std::size_t width) {
    std::string_view f = text.substr(offset, width);
    while (!f.empty() && f.front() == ' ')
        f.remove_prefix(1);
    if (!f.empty() && (f.front() == '-' || f.front() == '+'))
        f.remove_prefix(1);
    return !f.empty() && std::all_of(f.begin(), f.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

} // namespace

bool parseMeasurement(std::string_view telegram, int count, bool cartesian, ROD4Scan& scan) {
    const std::size_t pointChars = cartesian ? kCartesianPointChars : kPolarPointChars;
    if (count < 0 || telegram.size() < kHeaderChars + pointChars * static_cast<std::size_t>(count) - (count > 0 ? 1 : 0))
        return false;
    // Every field a number: a telegram of the right length that holds anything else is no scan
    // (a scanner sending garbage must not pass for one that measures an empty lane).
    if (!isNumberField(telegram, 0, 10) || !isNumberField(telegram, 11, 3))
        return false;
    for (int i = 0; i < count; ++i) {
        const std::size_t at = kHeaderChars + pointChars * static_cast<std::size_t>(i);
        if (cartesian ? !isNumberField(telegram, at, 6) || !isNumberField(telegram, at + 7, 6)
                      : !isNumberField(telegram, at, 5))
            return false;
    }
    scan.scanNumber = field(telegram, 0, 10);
    scan.segment = field(telegram, 11, 3);
    scan.points.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::size_t at = kHeaderChars + pointChars * static_cast<std::size_t>(i);
        if (cartesian)
            scan.points[i] = {field(telegram, at, 6), field(telegram, at + 7, 6)};
        else
            scan.points[i] = {field(telegram, at, 5), 0};
    }
    return true;
}

std::optional<ROD4Scan> parseMeasurement(std::string_view telegram, int count, bool cartesian) {
    ROD4Scan scan;
    if (!parseMeasurement(telegram, count, cartesian, scan))
        return std::nullopt;
    return scan;
}

namespace {

std::string header(int scanNumber, int segment) {
    char text[32];
    std::snprintf(text, sizeof text, "%10d %3d ", scanNumber % 1000000000, segment);
    return text;
}

} // namespace

std::string formatPolarMeasurement(int scanNumber, int segment, std::span<const std::uint16_t> ranges) {
    std::string text = header(scanNumber, segment);
    text.reserve(kHeaderChars + kPolarPointChars * ranges.size());
    char point[16];
    for (std::uint16_t r : ranges) {
        std::snprintf(point, sizeof point, "%5u ", static_cast<unsigned>(std::min<std::uint16_t>(r, 65535)));
        text += point;
    }
    return text;
}

std::string formatCartesianMeasurement(int scanNumber, int segment, std::span<const ROD4Point> points) {
    std::string text = header(scanNumber, segment);
    char point[32];
    for (const ROD4Point& p : points) {
        std::snprintf(point, sizeof point, "%6d %6d ", std::clamp(p.first, -99999, 999999),
                      std::clamp(p.second, -99999, 999999));
        text += point;
    }
    return text;
}

Command parseCommand(std::string_view text) {
    Command c;
    if (text == "M+")
        c.kind = Command::Kind::MeasurementOn;
    else if (text == "M-")
        c.kind = Command::Kind::MeasurementOff;
    else if (text.substr(0, 3) == "DS ")
        c.kind = Command::Kind::ClearSegment;
    else if (text.substr(0, 3) == "CS ")
        c.kind = Command::Kind::DefineSegment;
    else
        return c;
    if (c.kind == Command::Kind::ClearSegment || c.kind == Command::Kind::DefineSegment) {
        std::string_view rest = text.substr(3);
        while (!rest.empty()) {
            while (!rest.empty() && rest.front() == ' ')
                rest.remove_prefix(1);
            if (rest.empty())
                break;
            std::size_t n = 0;
            while (n < rest.size() && rest[n] != ' ')
                ++n;
            c.arguments.push_back(field(rest, 0, n));
            rest.remove_prefix(n);
        }
    }
    return c;
}

} // namespace devices::rod4
