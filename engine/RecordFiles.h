#pragma once

// The recorded passage and background files: plain text, numbers in decimal with the C locale,
// every value of a list followed by one TAB, lines ending in CR LF (readers take either end).

#include "engine/Types.h"

#include <cstdint>
#include <ctime>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Suffixes each recorder appends to the passage base name.
inline constexpr const char* kLeftRecordSuffix = "1.rec";
inline constexpr const char* kRightRecordSuffix = "0.rec";
inline constexpr const char* kFrontRecordSuffix = "F.rec";
inline constexpr const char* kPinRecordSuffix = "Pin.rec";
inline constexpr const char* kLeftBackgroundFile = "Background/Left.bkg";
inline constexpr const char* kRightBackgroundFile = "Background/Right.bkg";
inline constexpr const char* kFrontDebugLogFile = "FrontDebuginfo.txt";

// Largest record file the readers accept; a passage of several minutes stays far below it.
inline constexpr std::uintmax_t kMaxRecordFileBytes = 256ull * 1024 * 1024;
// Longest line the readers accept; a full 529-beam scan line is under 4 KiB.
inline constexpr std::size_t kMaxRecordLineBytes = 64 * 1024;

// "Datas//n//RYYYYMMDD_hhmmss$" for measure type n and the local time of entry.
std::string passageBaseName(int measureType, const std::tm& localTime);
// The base of a passage named by one of its record files: the name without its last five
// characters (so "...$1.rec", "...$0.rec" and "...$F.rec" all give "...$").
std::string baseNameFromRecordFile(std::string_view fileName);

// Time stamps are written with three decimals (milliseconds at any uptime). Readers take any
// decimal form, including the six significant digits older files were written with.
std::string formatTimeStamp(double seconds);

// ---- pieces of lines ----------------------------------------------------------------------

// Splits at every TAB; the piece after the last TAB is included (empty on a well-formed line).
std::vector<std::string_view> splitTabs(std::string_view line);
// Integer as the C library's atoi reads it (leading blanks, sign, digits; else 0).
int parseInt(std::string_view text);
// Decimal number as strtod reads it in the C locale (else 0).
double parseDouble(std::string_view text);
// "v\tv\t...v\t".
std::string formatValueList(std::span<const int> values);
std::string formatValueList(std::span<const std::uint16_t> values);
// A background line: values truncated to integers, at most count of them, stopping at the last
// TAB; missing values are 0, so the result always has count entries (count < 0 gives none).
std::vector<int> parseValueList(std::string_view line, int count);

// ---- side record --------------------------------------------------------------------------

struct SideRecordHeader {
    bool isLeft = true;
    int start = 0;
    int end = 0;
    int offset = 0; // mm
    int height = 0; // mm
    int rotate = 0; // beam steps
};

std::string formatSideHeader(const SideRecordHeader& header);
// nullopt when the line holds fewer than five fields or a window outside beams 0..529.
std::optional<SideRecordHeader> parseSideHeader(std::string_view line);

struct SideScanLine {
    bool isLeft = true;
    double timeStamp = 0; // s
    int distance = 0;     // mm, lane position
    std::vector<std::uint16_t> ranges; // mm, clamped into 0..65535
};

// The farthest lane position a side scan line may give, either way: a kilometre is far beyond
// any lane, and the passage's arithmetic on positions (spans, windows, means) stays far inside
// the int range.
inline constexpr int kMaxLanePosition = 1'000'000; // mm

std::string formatSideScanLine(bool isLeft, double timeStamp, int distance,
                               std::span<const std::uint16_t> ranges);
// nullopt for a line of four or fewer TAB pieces or one whose lane position lies beyond
// kMaxLanePosition (such lines are skipped).
std::optional<SideScanLine> parseSideScanLine(std::string_view line);
// The same into a line object whose storage is reused; false for a skipped line.
bool parseSideScanLine(std::string_view line, SideScanLine& scan);

// ---- front record -------------------------------------------------------------------------

struct FrontRecordHeader {
    int start = 0;
    int end = 0;
    int height = 0; // mm
};

struct FrontScanLine {
    double timeStamp = 0;
    int distance = 0;
    std::vector<std::uint16_t> ranges;
};

std::string formatFrontHeader(const FrontRecordHeader& header);
std::optional<FrontRecordHeader> parseFrontHeader(std::string_view line);
std::string formatFrontScanLine(double timeStamp, int distance,
                                std::span<const std::uint16_t> ranges);
std::optional<FrontScanLine> parseFrontScanLine(std::string_view line);

// ---- light-curtain record -----------------------------------------------------------------

struct PinScanLine {
    double timeStamp = 0;
    int position = 0;         // mm, lane position
    std::string pattern;      // '0' interrupted beam, '1' free, MSB of each byte first
    int interruptedBeams = 0; // number of '0' in pattern
};

std::string formatPinLine(double timeStamp, int position, std::span<const std::uint8_t> frameBytes);
std::optional<PinScanLine> parsePinLine(std::string_view line);

// ---- files --------------------------------------------------------------------------------

// A text file written line by line with CR LF ends. Not opening is not an error to report:
// nothing is written and the reader of the passage fails later.
//
// A file some write of which failed (a full disk) is not a record of what happened: closing it
// moves it aside to its name + kIncompleteRecordSuffix, so a passage is refused as unreadable
// instead of being measured from the part that fitted, and the bytes that were written stay for
// a look.
class RecordWriter {
public:
    bool open(const std::string& path);
    // False when the record was open and some write of it failed.
    bool close();
    bool isOpen() const { return out_.is_open(); }
    void writeLine(std::string_view line);
    void flush() { out_.flush(); }

private:
    std::ofstream out_;
    std::string path_;
};

inline constexpr const char* kIncompleteRecordSuffix = ".incomplete";

// Reads a text file line by line, refusing files and lines above the size limits.
class RecordReader {
public:
    enum class Status { Ok, CannotOpen, TooLarge };

    explicit RecordReader(const std::string& path);
    Status status() const { return status_; }
    // Next line without its line end; lines longer than the limit are skipped.
    bool nextLine(std::string& line);
    // The same without a copy: the view points into the reader's buffer and stays valid until
    // the next call.
    bool nextLine(std::string_view& line);

private:
    bool refill();

    std::ifstream in_;
    Status status_ = Status::Ok;
    std::vector<char> buffer_; // bytes read ahead; [begin_, end_) not yet handed out
    size_t begin_ = 0;
    size_t end_ = 0;
    bool eof_ = false;
};

struct SideRecordFile {
    SideRecordHeader header;
    std::vector<int> background; // header.end - header.start values
    std::vector<SideScanLine> scans;
};

void writeSideRecordHeader(RecordWriter& out, const SideRecordHeader& header,
                           std::span<const int> background);
// Whole side record, for tools and tests; the engine reads scan by scan (SideRecordReading).
std::optional<SideRecordFile> readSideRecordFile(const std::string& path);

struct FrontRecordFile {
    FrontRecordHeader header;
    std::vector<int> watchArea;
    std::vector<FrontScanLine> scans;
};
void writeFrontRecordHeader(RecordWriter& out, const FrontRecordHeader& header,
                            std::span<const int> watchArea);
std::optional<FrontRecordFile> readFrontRecordFile(const std::string& path);

std::optional<std::vector<PinScanLine>> readPinRecordFile(const std::string& path);

struct BackgroundFile {
    int start = 0;
    int end = 0;
    std::vector<int> ranges; // end - start values, mm
};
bool writeBackgroundFile(const std::string& path, int start, int end, std::span<const int> ranges);
// nullopt when the file cannot be opened or its window lies outside beams 0..529.
std::optional<BackgroundFile> readBackgroundFile(const std::string& path);

// "FrontDebuginfo.txt": truncated when opened, one flushed UTF-8 line per event.
class FrontDebugLog {
public:
    bool open(const std::string& path);
    void write(std::string_view line);
    void close() { out_.close(); }

private:
    RecordWriter out_;
};

} // namespace engine
