#include "engine/RecordFiles.h"

#include "engine/Geometry.h"
#include "platform/Logging.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

std::string passageBaseName(int measureType, const std::tm& t) {
    char name[64];
    std::snprintf(name, sizeof name, "Datas//%d//R%04d%02d%02d_%02d%02d%02d$", measureType,
                  t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return name;
}

std::string baseNameFromRecordFile(std::string_view fileName) {
    return std::string(fileName.substr(0, fileName.size() >= 5 ? fileName.size() - 5 : 0));
}

std::string formatTimeStamp(double seconds) {
    // Fixed millisecond places: six significant digits (how the files were first written) lose
    // the milliseconds after 2.8 hours of running, and the speed of a passage with them.
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

// ---- pieces of lines ----------------------------------------------------------------------

std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> pieces;
    size_t begin = 0;
    for (;;) {
        const size_t tab = line.find('\t', begin);
        if (tab == std::string_view::npos) {
            pieces.push_back(line.substr(begin));
            return pieces;
        }
        pieces.push_back(line.substr(begin, tab - begin));
        begin = tab + 1;
    }
}

namespace {

std::string_view skipBlanks(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    return text;
}

} // namespace

int parseInt(std::string_view text) {
    text = skipBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return !text.empty() && text.front() == '-' ? INT_MIN : INT_MAX;
    if (result.ec != std::errc())
        return 0;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

double parseDouble(std::string_view text) {
    text = skipBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0.0;
}

namespace {

template <typename T> std::string formatList(std::span<const T> values) {
    std::string text;
    text.reserve(values.size() * 6);
    char number[16];
    for (T v : values) {
        auto end = std::to_chars(number, number + sizeof number, v).ptr;
        text.append(number, end);
        text.push_back('\t');
    }
    return text;
}

std::uint16_t parseRange(std::string_view text) {
    return static_cast<std::uint16_t>(std::clamp(parseInt(text), 0, 65535));
}

std::vector<std::uint16_t> parseRanges(const std::vector<std::string_view>& pieces,
                                       size_t first) {
    // The piece after the last TAB is not a range (empty on a well-formed line).
    std::vector<std::uint16_t> ranges;
    if (pieces.size() > first + 1) {
        ranges.reserve(pieces.size() - first - 1);
        for (size_t i = first; i + 1 < pieces.size(); ++i)
            ranges.push_back(parseRange(pieces[i]));
    }
    return ranges;
}

bool windowInBeams(int start, int end) {
    return start >= 0 && start <= end && end <= kBeamsPerScan;
}

// Eight bytes of text as one number, the first byte lowest.
std::uint64_t eightBytes(const char* text) {
    std::uint64_t bytes;
    std::memcpy(&bytes, text, sizeof bytes);
    if constexpr (std::endian::native == std::endian::big)
        bytes = __builtin_bswap64(bytes);
    return bytes;
}

// How many of the eight bytes at text are decimal digits before the first that is not (8: all).
// A byte is a digit when both its high nibble and that of the byte plus 6 are 3; a carry out of
// a non-digit byte only reaches bytes behind it.
size_t leadingDigits(const char* text) {
    const std::uint64_t bytes = eightBytes(text);
    const std::uint64_t high = bytes & 0xF0F0F0F0F0F0F0F0ull;
    const std::uint64_t highPlus6 = (bytes + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull;
    const std::uint64_t other = (high ^ 0x3030303030303030ull) | (highPlus6 ^ 0x3030303030303030ull);
    return other ? static_cast<size_t>(std::countr_zero(other)) / 8 : 8;
}

// The value of the 1 to 7 digits at text (eight bytes readable): the digits are shifted to the
// top as if led by zeros, then pairs, fours and eights of digits are combined.
unsigned digitsValue(const char* text, size_t digits) {
    std::uint64_t v = eightBytes(text) << (8 * (8 - digits));
    v = ((v & 0x0F0F0F0F0F0F0F0Full) * (10 * 256 + 1)) >> 8;
    v = ((v & 0x00FF00FF00FF00FFull) * (100 * 65536 + 1)) >> 16;
    return static_cast<unsigned>(((v & 0x0000FFFF0000FFFFull) * (10000ull * 4294967296ull + 1)) >> 32);
}

} // namespace

std::string formatValueList(std::span<const int> values) { return formatList(values); }
std::string formatValueList(std::span<const std::uint16_t> values) { return formatList(values); }

std::vector<int> parseValueList(std::string_view line, int count) {
    std::vector<int> values(count > 0 ? static_cast<size_t>(count) : 0, 0);
    size_t taken = 0;
    size_t begin = 0;
    while (taken < values.size()) {
        const size_t tab = line.find('\t', begin);
        if (tab == std::string_view::npos)
            break;
        values[taken++] = truncToInt(parseDouble(line.substr(begin, tab - begin)));
        begin = tab + 1;
    }
    return values;
}

// ---- side record --------------------------------------------------------------------------

std::string formatSideHeader(const SideRecordHeader& h) {
    char text[96];
    std::snprintf(text, sizeof text, "%d\t%d\t%d\t%d\t%d\t%d", h.isLeft ? 1 : 0, h.start, h.end,
                  h.offset, h.height, h.rotate);
    return text;
}

std::optional<SideRecordHeader> parseSideHeader(std::string_view line) {
    const auto fields = splitTabs(line);
    if (fields.size() < 5)
        return std::nullopt;
    SideRecordHeader h;
    h.isLeft = parseInt(fields[0]) != 0;
    h.start = parseInt(fields[1]);
    h.end = parseInt(fields[2]);
    h.offset = parseInt(fields[3]);
    h.height = parseInt(fields[4]);
    h.rotate = fields.size() > 5 ? parseInt(fields[5]) : 0;
    if (!windowInBeams(h.start, h.end))
        return std::nullopt;
    // A scanner mounted kilometres from the lane is a damaged header; its points would
    // overflow every lateral sum and difference taken from them.
    for (int mm : {h.offset, h.height})
        if (mm < -kMaxLanePosition || mm > kMaxLanePosition)
            return std::nullopt;
    return h;
}

std::string formatSideScanLine(bool isLeft, double timeStamp, int distance,
                               std::span<const std::uint16_t> ranges) {
    std::string line = isLeft ? "1\t" : "0\t";
    line += formatTimeStamp(timeStamp);
    line += '\t';
    line += std::to_string(distance);
    line += '\t';
    line += formatValueList(ranges);
    return line;
}

bool parseSideScanLine(std::string_view line, SideScanLine& scan) {
    // Pieces: side, time stamp, distance, ranges..., and the piece after the last TAB, which
    // is never a range. Four pieces or fewer: no scan.
    const char* p = line.data();
    const char* const end = p + line.size();
    auto nextPiece = [&](std::string_view& piece) {
        const auto* tab = static_cast<const char*>(std::memchr(p, '\t', static_cast<size_t>(end - p)));
        if (!tab)
            return false;
        piece = std::string_view(p, static_cast<size_t>(tab - p));
        p = tab + 1;
        return true;
    };
    std::string_view side, time, distance;
    if (!line.data() || !nextPiece(side) || !nextPiece(time) || !nextPiece(distance))
        return false;

    // A recorder writes every range as plain digits; those are read eight bytes at a time.
    // Anything else goes the general way.
    size_t count = 0;
    for (;;) {
        if (count + 2 > scan.ranges.size())
            scan.ranges.resize(std::max<size_t>(2 * count, 64));
#if defined(__SSE2__)
        // Two pieces at a time where sixteen bytes hold both: their TABs are found together, so
        // where the next two start waits on no number.
        if (end - p >= 24) {
            unsigned tabs = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('\t'))));
            const size_t first = static_cast<size_t>(std::countr_zero(tabs | 0x10000u));
            tabs &= tabs - 1;
            const size_t second = static_cast<size_t>(std::countr_zero(tabs | 0x10000u));
            const char* const next = p + first + 1;
            const size_t nextLength = second - first - 1;
            if (second < 16 && first >= 1 && first <= 7 && nextLength >= 1 && nextLength <= 7 &&
                leadingDigits(p) == first && leadingDigits(next) == nextLength) {
                scan.ranges[count] = static_cast<std::uint16_t>(std::min(digitsValue(p, first), 65535u));
                scan.ranges[count + 1] = static_cast<std::uint16_t>(std::min(digitsValue(next, nextLength), 65535u));
                count += 2;
                p += second + 1;
                continue;
            }
        }
#endif
        // One piece: eight bytes tell whether it is plain digits up to a TAB.
        const size_t digits = end - p >= 8 ? leadingDigits(p) : 8;
        if (digits >= 1 && digits <= 7 && p[digits] == '\t') {
            scan.ranges[count++] = static_cast<std::uint16_t>(std::min(digitsValue(p, digits), 65535u));
            p += digits + 1;
            continue;
        }
        std::string_view piece;
        if (!nextPiece(piece))
            break; // the piece after the last TAB
        scan.ranges[count++] = parseRange(piece);
    }
    if (count == 0)
        return false;
    scan.distance = parseInt(distance);
    if (scan.distance < -kMaxLanePosition || scan.distance > kMaxLanePosition)
        return false;
    scan.isLeft = parseInt(side) != 0;
    scan.timeStamp = parseDouble(time);
    scan.ranges.resize(count);
    return true;
}

std::optional<SideScanLine> parseSideScanLine(std::string_view line) {
    SideScanLine scan;
    if (!parseSideScanLine(line, scan))
        return std::nullopt;
    return scan;
}

// ---- front record -------------------------------------------------------------------------

std::string formatFrontHeader(const FrontRecordHeader& h) {
    char text[64];
    std::snprintf(text, sizeof text, "%d\t%d\t%d", h.start, h.end, h.height);
    return text;
}

std::optional<FrontRecordHeader> parseFrontHeader(std::string_view line) {
    const auto fields = splitTabs(line);
    if (fields.size() < 3)
        return std::nullopt;
    FrontRecordHeader h{parseInt(fields[0]), parseInt(fields[1]), parseInt(fields[2])};
    if (!windowInBeams(h.start, h.end))
        return std::nullopt;
    return h;
}

std::string formatFrontScanLine(double timeStamp, int distance,
                                std::span<const std::uint16_t> ranges) {
    std::string line = formatTimeStamp(timeStamp);
    line += '\t';
    line += std::to_string(distance);
    line += '\t';
    line += formatValueList(ranges);
    return line;
}

std::optional<FrontScanLine> parseFrontScanLine(std::string_view line) {
    const auto pieces = splitTabs(line);
    if (pieces.size() <= 3)
        return std::nullopt;
    FrontScanLine scan;
    scan.timeStamp = parseDouble(pieces[0]);
    scan.distance = parseInt(pieces[1]);
    scan.ranges = parseRanges(pieces, 2);
    return scan;
}

// ---- light-curtain record -----------------------------------------------------------------

std::string formatPinLine(double timeStamp, int position,
                          std::span<const std::uint8_t> frameBytes) {
    std::string line = formatTimeStamp(timeStamp);
    line += '\t';
    line += std::to_string(position);
    line += '\t';
    for (std::uint8_t byte : frameBytes)
        for (int bit = 7; bit >= 0; --bit)
            line.push_back((byte >> bit) & 1 ? '1' : '0');
    return line;
}

std::optional<PinScanLine> parsePinLine(std::string_view line) {
    const auto pieces = splitTabs(line);
    if (pieces.size() < 3)
        return std::nullopt;
    PinScanLine scan;
    scan.timeStamp = parseDouble(pieces[0]);
    scan.position = parseInt(pieces[1]);
    scan.pattern = std::string(pieces[2]);
    scan.interruptedBeams = static_cast<int>(std::count(scan.pattern.begin(), scan.pattern.end(), '0'));
    return scan;
}

// ---- files --------------------------------------------------------------------------------

bool RecordWriter::open(const std::string& path) {
    close();
    out_.open(path, std::ios::binary | std::ios::trunc);
    path_ = out_.is_open() ? path : std::string();
    return out_.is_open();
}

bool RecordWriter::close() {
    bool failed = false;
    if (out_.is_open()) {
        failed = out_.fail();
        out_.close(); // writes what is buffered: a full disk may show only here
        failed = failed || out_.fail();
        if (failed) {
            const std::string aside = path_ + kIncompleteRecordSuffix;
            std::error_code error;
            std::filesystem::rename(path_, aside, error);
            qCWarning(lcEngine).noquote()
                << "writing" << QString::fromStdString(path_) << "failed (disk full?): the record is incomplete"
                << (error ? QStringLiteral("and could not be moved aside: ") + QString::fromStdString(error.message())
                          : QStringLiteral("and kept as ") + QString::fromStdString(aside));
        }
    }
    out_.clear();
    path_.clear();
    return !failed;
}

void RecordWriter::writeLine(std::string_view line) {
    if (!out_.is_open())
        return;
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
    out_.write("\r\n", 2);
}

RecordReader::RecordReader(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size > kMaxRecordFileBytes) {
        status_ = Status::TooLarge;
        return;
    }
    in_.open(path, std::ios::binary);
    if (!in_.is_open() || std::filesystem::is_directory(path, error))
        status_ = Status::CannotOpen;
}

// Moves the unread bytes to the front and reads more behind them; false at the end of file.
bool RecordReader::refill() {
    if (eof_)
        return false;
    if (begin_ > 0) {
        std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
                  buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
        end_ -= begin_;
        begin_ = 0;
    }
    if (buffer_.size() < kMaxRecordLineBytes + 2)
        buffer_.resize(2 * kMaxRecordLineBytes + 2);
    in_.read(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
    const auto got = static_cast<size_t>(in_.gcount());
    end_ += got;
    eof_ = got == 0 || !in_;
    return got > 0;
}

bool RecordReader::nextLine(std::string_view& line) {
    if (status_ != Status::Ok)
        return false;
    auto withoutCr = [](const char* start, size_t length) {
        if (length > 0 && start[length - 1] == '\r')
            --length;
        return std::string_view(start, length);
    };
    bool skipping = false; // inside a line longer than any recorder writes
    for (;;) {
        const char* start = buffer_.data() + begin_;
        // Before the first read the buffer has no storage, and memchr must not see its null.
        const auto* newline = end_ > begin_ ? static_cast<const char*>(std::memchr(start, '\n', end_ - begin_))
                                            : nullptr;
        if (newline) {
            const size_t length = static_cast<size_t>(newline - start);
            begin_ += length + 1;
            if (skipping || length > kMaxRecordLineBytes) {
                skipping = false;
                continue;
            }
            line = withoutCr(start, length);
            return true;
        }
        if (end_ - begin_ > kMaxRecordLineBytes) {
            // Far too long already: drop what is buffered and skip to the line's end.
            skipping = true;
            begin_ = end_;
        }
        if (!refill()) {
            // The last line of a file without a final line end.
            if (skipping || begin_ == end_)
                return false;
            line = withoutCr(buffer_.data() + begin_, end_ - begin_);
            begin_ = end_;
            return true;
        }
    }
}

bool RecordReader::nextLine(std::string& line) {
    std::string_view view;
    if (!nextLine(view))
        return false;
    line.assign(view);
    return true;
}

void writeSideRecordHeader(RecordWriter& out, const SideRecordHeader& header,
                           std::span<const int> background) {
    out.writeLine(formatSideHeader(header));
    out.writeLine(formatValueList(background));
}

std::optional<SideRecordFile> readSideRecordFile(const std::string& path) {
    RecordReader in(path);
    std::string line;
    if (!in.nextLine(line))
        return std::nullopt;
    auto header = parseSideHeader(line);
    if (!header)
        return std::nullopt;
    SideRecordFile file;
    file.header = *header;
    file.background = parseValueList(in.nextLine(line) ? line : "", header->end - header->start);
    while (in.nextLine(line))
        if (auto scan = parseSideScanLine(line))
            file.scans.push_back(std::move(*scan));
    return file;
}

void writeFrontRecordHeader(RecordWriter& out, const FrontRecordHeader& header,
                            std::span<const int> watchArea) {
    out.writeLine(formatFrontHeader(header));
    out.writeLine(formatValueList(watchArea));
}

std::optional<FrontRecordFile> readFrontRecordFile(const std::string& path) {
    RecordReader in(path);
    std::string line;
    if (!in.nextLine(line))
        return std::nullopt;
    auto header = parseFrontHeader(line);
    if (!header)
        return std::nullopt;
    FrontRecordFile file;
    file.header = *header;
    file.watchArea = parseValueList(in.nextLine(line) ? line : "", header->end - header->start);
    while (in.nextLine(line))
        if (auto scan = parseFrontScanLine(line))
            file.scans.push_back(std::move(*scan));
    return file;
}

std::optional<std::vector<PinScanLine>> readPinRecordFile(const std::string& path) {
    RecordReader in(path);
    if (in.status() != RecordReader::Status::Ok)
        return std::nullopt;
    std::vector<PinScanLine> lines;
    std::string line;
    while (in.nextLine(line))
        if (auto scan = parsePinLine(line))
            lines.push_back(std::move(*scan));
    return lines;
}

bool writeBackgroundFile(const std::string& path, int start, int end,
                         std::span<const int> ranges) {
    RecordWriter out;
    if (!out.open(path))
        return false;
    out.writeLine(std::to_string(start) + "\t" + std::to_string(end));
    out.writeLine(formatValueList(ranges));
    return out.close();
}

std::optional<BackgroundFile> readBackgroundFile(const std::string& path) {
    RecordReader in(path);
    std::string line;
    if (!in.nextLine(line))
        return std::nullopt;
    // The first field and whatever follows the first TAB, each read as a decimal.
    const size_t tab = line.find('\t');
    BackgroundFile file;
    file.start = truncToInt(parseDouble(std::string_view(line).substr(0, tab)));
    file.end = tab == std::string::npos
                   ? 0
                   : truncToInt(parseDouble(std::string_view(line).substr(tab + 1)));
    if (!windowInBeams(file.start, file.end))
        return std::nullopt;
    file.ranges = parseValueList(in.nextLine(line) ? line : "", file.end - file.start);
    return file;
}

bool FrontDebugLog::open(const std::string& path) { return out_.open(path); }

void FrontDebugLog::write(std::string_view line) {
    out_.writeLine(line);
    out_.flush(); // the log must survive a crash of the station
}

} // namespace engine
