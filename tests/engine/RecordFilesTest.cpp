#include "engine/RecordFiles.h"
#include "engine/SideRecordReading.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

class RecordFilesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    std::string slurp(const std::string& p) const {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string& p, const std::string& text) const {
        std::ofstream(p, std::ios::binary) << text;
    }
};

TEST(PassageNames, baseNameAndItsRecordFiles) {
    std::tm t{};
    t.tm_year = 2015 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 12;
    t.tm_hour = 10;
    t.tm_min = 15;
    t.tm_sec = 1;
    EXPECT_EQ(passageBaseName(0, t), "Datas//0//R20150312_101501$");
    EXPECT_EQ(passageBaseName(15, t), "Datas//15//R20150312_101501$");

    struct Case {
        const char* file;
        const char* base;
    } cases[] = {
        {"Datas//0//R20150312_101501$1.rec", "Datas//0//R20150312_101501$"},
        {"Datas//0//R20150312_101501$0.rec", "Datas//0//R20150312_101501$"},
        {"Datas//0//R20150312_101501$F.rec", "Datas//0//R20150312_101501$"},
        // "Pin.rec" leaves "Pi" on the base, so the side records are not found.
        {"Datas//0//R20150312_101501$Pin.rec", "Datas//0//R20150312_101501$Pi"},
        {"abc", ""}, // shorter than the suffix: empty base
    };
    for (const auto& c : cases)
        EXPECT_EQ(baseNameFromRecordFile(c.file), c.base) << c.file;
}

TEST(TimeStamps, keepMillisecondsOverADayOfRunning) {
    struct Case {
        double seconds;
        const char* written;
    } cases[] = {{12.5, "12.500"}, {0.5123454, "0.512"}, {86399.9876, "86399.988"}, {10080.04, "10080.040"}};
    for (const auto& c : cases) {
        EXPECT_EQ(formatTimeStamp(c.seconds), c.written);
        EXPECT_NEAR(parseDouble(formatTimeStamp(c.seconds)), c.seconds, 0.0005) << c.written;
    }
    // Two scans 40 ms apart ten hours after start stay 40 ms apart in the file.
    const double a = parseDouble(formatTimeStamp(36000.000)), b = parseDouble(formatTimeStamp(36000.040));
    EXPECT_NEAR(b - a, 0.040, 1e-9);
}

TEST(TimeStamps, scanLinesWrittenTheOldWayAreStillRead) {
    // Six significant digits, as files were written before: a plain and an exponent form.
    struct Case {
        const char* line;
        double seconds;
    } cases[] = {{"1\t12.5\t3000\t5000\t5001\t", 12.5}, {"1\t1.23457e+06\t3000\t5000\t5001\t", 1234570.0}};
    for (const auto& c : cases) {
        const auto scan = parseSideScanLine(c.line);
        ASSERT_TRUE(scan) << c.line;
        EXPECT_DOUBLE_EQ(scan->timeStamp, c.seconds);
        EXPECT_EQ(scan->distance, 3000);
    }
}

TEST_F(RecordFilesTest, sideRecord_roundTripsWithCrLfLines) {
    RecordWriter out;
    ASSERT_TRUE(out.open(path("R$1.rec")));
    const SideRecordHeader header{true, 265, 270, -1708, 3200, 2};
    const std::vector<int> background{5000, 5100, 5200, 5300, 5400};
    writeSideRecordHeader(out, header, background);
    const std::vector<std::uint16_t> ranges{4000, 4100, 4200, 4300, 4400};
    out.writeLine(formatSideScanLine(true, 12.5, 20000, ranges));
    out.close();

    EXPECT_EQ(slurp(path("R$1.rec")), "1\t265\t270\t-1708\t3200\t2\r\n"
                                      "5000\t5100\t5200\t5300\t5400\t\r\n"
                                      "1\t12.500\t20000\t4000\t4100\t4200\t4300\t4400\t\r\n");

    const auto file = readSideRecordFile(path("R$1.rec"));
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->header.isLeft);
    EXPECT_EQ(file->header.rotate, 2);
    EXPECT_EQ(file->background, background);
    ASSERT_EQ(file->scans.size(), 1u);
    EXPECT_DOUBLE_EQ(file->scans[0].timeStamp, 12.5);
    EXPECT_EQ(file->scans[0].distance, 20000);
    EXPECT_EQ(file->scans[0].ranges, ranges);
}

TEST(SideHeader, parsesFiveOrSixFieldsAndRefusesUnusableWindowsAndMountings) {
    struct Case {
        const char* line;
        bool usable;
        bool isLeft;
        int rotate;
    } cases[] = {
        {"1\t265\t500\t-1708\t3200\t3", true, true, 3},
        {"0\t265\t500\t1708\t3200", true, false, 0}, // five fields: Rotate 0
        {"7\t265\t500\t1708\t3200\t0", true, true, 0}, // any non-zero side means left
        {"1\t265\t500\t-1708", false, false, 0},       // too few fields
        {"1\t500\t265\t-1708\t3200", false, false, 0}, // end before start
        {"1\t-5\t100\t-1708\t3200", false, false, 0},  // outside the beams
        {"1\t0\t600\t-1708\t3200", false, false, 0},
        {"1\t265\t500\t-2147483648\t3200", false, false, 0}, // mounted kilometres away:
        {"1\t265\t500\t-1708\t1000001", false, false, 0},    // a damaged header
        {"0\t265\t500\t1000000\t-1000000", true, false, 0},   // the farthest still taken
        {"", false, false, 0},
    };
    for (const auto& c : cases) {
        const auto h = parseSideHeader(c.line);
        ASSERT_EQ(h.has_value(), c.usable) << c.line;
        if (h) {
            EXPECT_EQ(h->isLeft, c.isLeft) << c.line;
            EXPECT_EQ(h->rotate, c.rotate) << c.line;
        }
    }
}

TEST(ScanLines, shortLinesAreSkippedAndRangesEndBeforeTheLastTab) {
    EXPECT_FALSE(parseSideScanLine("1\t12.5\t20000\t"));      // four pieces
    EXPECT_FALSE(parseSideScanLine("garbage"));
    // Lane positions no lane has: the line is no passage's.
    for (const char* line : {"1\t1.5\t50000032003\t10\t20\t", "1\t1.5\t-1000001\t10\t20\t",
                             "0\t1.5\t1000001\t10\t20\t"})
        EXPECT_FALSE(parseSideScanLine(line)) << line;
    EXPECT_TRUE(parseSideScanLine("1\t1.5\t-1000000\t10\t20\t"));
    const auto noTrailingTab = parseSideScanLine("0\t1.5\t300\t10\t20\t30");
    ASSERT_TRUE(noTrailingTab);
    EXPECT_FALSE(noTrailingTab->isLeft);
    // The piece after the last TAB is never a range.
    EXPECT_EQ(noTrailingTab->ranges, (std::vector<std::uint16_t>{10, 20}));
    const auto odd = parseSideScanLine("1\tx\t-7\t-5\t70000\tabc\t");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->timeStamp, 0);
    EXPECT_EQ(odd->distance, -7);
    EXPECT_EQ(odd->ranges, (std::vector<std::uint16_t>{0, 65535, 0}));
}

// Ranges are read as the general number reader takes them, whether plain digits or not.
TEST(ScanLines, rangePiecesReadAsNumbersClampedToTheRange) {
    const struct {
        const char* piece;
        std::uint16_t range;
    } cases[] = {
        {"0", 0}, {"3000", 3000}, {"65535", 65535}, {"00065535", 65535},
        {"65536", 65535}, {"99999999999999999999999", 65535}, // beyond 64 bits too
        {"12ab", 12}, {"1e3", 1}, {"7.9", 7}, {"0x10", 0},   // digits up to the first other
        {"+7", 7}, {" 12", 12}, {"\v13", 13}, {"\r14", 14},  // sign and blanks before
        {"-5", 0}, {"+-5", 0}, {"-0", 0}, {"", 0}, {"x", 0}, {"\xff" "9", 0},
    };
    for (const auto& c : cases) {
        const std::string line = std::string("1\t1.5\t300\t") + c.piece + "\t42\t";
        const auto scan = parseSideScanLine(line);
        ASSERT_TRUE(scan) << c.piece;
        EXPECT_EQ(scan->ranges, (std::vector<std::uint16_t>{c.range, 42})) << c.piece;
    }
}

// One line object serves a whole record: a short line after a long one, or a long one after
// short ones, leaves nothing of the other behind.
TEST(ScanLines, reusedLineHoldsOnlyItsOwnRanges) {
    auto lineOf = [](int count, int first) {
        std::string line = "0\t2.5\t-40\t";
        for (int i = 0; i < count; ++i)
            line += std::to_string(first + i) + "\t";
        return line;
    };
    SideScanLine scan;
    for (int count : {3, 600, 2, 1000, 529}) {
        ASSERT_TRUE(parseSideScanLine(lineOf(count, count), scan)) << count;
        ASSERT_EQ(scan.ranges.size(), static_cast<size_t>(count));
        EXPECT_EQ(scan.ranges.front(), count);
        EXPECT_EQ(scan.ranges.back(), 2 * count - 1);
        EXPECT_FALSE(scan.isLeft);
        EXPECT_EQ(scan.timeStamp, 2.5);
        EXPECT_EQ(scan.distance, -40);
    }
}

TEST(ValueLists, stopAfterCountOrAtTheLastTab) {
    EXPECT_EQ(parseValueList("1\t2\t3\t4\t", 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(parseValueList("1\t2.9\t", 4), (std::vector<int>{1, 2, 0, 0}));
    EXPECT_EQ(parseValueList("1\t2\t3", 3), (std::vector<int>{1, 2, 0}));
    EXPECT_TRUE(parseValueList("1\t2\t", -4).empty());
}

TEST_F(RecordFilesTest, backgroundFile_roundTripAndSurplusValues) {
    const std::vector<int> ranges{4000, 4001, 4002};
    ASSERT_TRUE(writeBackgroundFile(path("Left.bkg"), 265, 268, ranges));
    EXPECT_EQ(slurp(path("Left.bkg")), "265\t268\r\n4000\t4001\t4002\t\r\n");
    auto read = readBackgroundFile(path("Left.bkg"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->start, 265);
    EXPECT_EQ(read->end, 268);
    EXPECT_EQ(read->ranges, ranges);

    // More values than End - Start: the first ones count. LF line ends are read too.
    write(path("Right.bkg"), "265\t267\n10\t20\t30\t40\t\n");
    read = readBackgroundFile(path("Right.bkg"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ranges, (std::vector<int>{10, 20}));

    EXPECT_FALSE(readBackgroundFile(path("missing.bkg")));
    write(path("bad.bkg"), "600\t700\n1\t");
    EXPECT_FALSE(readBackgroundFile(path("bad.bkg")));
}

TEST_F(RecordFilesTest, frontAndPinRecords_roundTrip) {
    RecordWriter out;
    ASSERT_TRUE(out.open(path("R$F.rec")));
    const std::vector<int> area{2000, 2100, 2200};
    writeFrontRecordHeader(out, {280, 283, 3200}, area);
    const std::vector<std::uint16_t> ranges{1500, 1600, 1700};
    out.writeLine(formatFrontScanLine(3.25, 12000, ranges));
    out.close();
    EXPECT_EQ(slurp(path("R$F.rec")), "280\t283\t3200\r\n2000\t2100\t2200\t\r\n"
                                      "3.250\t12000\t1500\t1600\t1700\t\r\n");
    const auto front = readFrontRecordFile(path("R$F.rec"));
    ASSERT_TRUE(front);
    EXPECT_EQ(front->header.height, 3200);
    EXPECT_EQ(front->watchArea, area);
    ASSERT_EQ(front->scans.size(), 1u);
    EXPECT_EQ(front->scans[0].distance, 12000);
    EXPECT_EQ(front->scans[0].ranges, ranges);

    ASSERT_TRUE(out.open(path("R$Pin.rec")));
    const std::uint8_t frame[] = {0xF0, 0x81};
    out.writeLine(formatPinLine(4.5, 9000, frame));
    out.close();
    EXPECT_EQ(slurp(path("R$Pin.rec")), "4.500\t9000\t1111000010000001\r\n");
    const auto pins = readPinRecordFile(path("R$Pin.rec"));
    ASSERT_TRUE(pins);
    ASSERT_EQ(pins->size(), 1u);
    EXPECT_EQ((*pins)[0].position, 9000);
    EXPECT_EQ((*pins)[0].interruptedBeams, 10);
}

TEST_F(RecordFilesTest, writerThatCannotOpenWritesNothing) {
    RecordWriter out;
    EXPECT_FALSE(out.open(path("no-such-dir/R$1.rec")));
    out.writeLine("ignored"); // must not crash
    EXPECT_FALSE(out.isOpen());
}

// A record whose disk fills up while it is written is moved aside on closing, so the passage
// reads as unreadable instead of as the short vehicle that fitted. The disk here is /dev/full,
// reached through a link under the record's name (renaming moves the link, never the device).
TEST_F(RecordFilesTest, recordOnAFullDisk_isMovedAsideAndThePassageUnreadable) {
    const struct {
        const char* name;
        bool fullDisk;
        int lines; // scan lines written after the header
    } cases[] = {
        {"room enough", false, 2000},
        {"full disk, failing at the first write", true, 2000},
        {"full disk, failing only when closing", true, 1}, // all of it still in the buffer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string record = path("R20261214_110648$1.rec");
        std::filesystem::remove(record);
        std::filesystem::remove(record + kIncompleteRecordSuffix);
        if (c.fullDisk)
            std::filesystem::create_symlink("/dev/full", record);
        RecordWriter out;
        ASSERT_TRUE(out.open(record));
        const std::vector<int> background{9000, 9000, 9000, 9000};
        writeSideRecordHeader(out, {true, 0, 3, 2500, 3000, 0}, background);
        const std::vector<std::uint16_t> ranges{1200, 1300, 1400, 1500};
        for (int i = 0; i < c.lines; ++i)
            out.writeLine(formatSideScanLine(true, 1.0 + 0.04 * i, 40 * i, ranges));
        EXPECT_EQ(out.close(), !c.fullDisk);

        PassageData passage;
        SideScannerSetup left, right;
        EXPECT_EQ(readSideRecord(record, passage, left, right), !c.fullDisk);
        EXPECT_EQ(std::filesystem::exists(record), !c.fullDisk);
        EXPECT_EQ(std::filesystem::is_symlink(record + kIncompleteRecordSuffix), c.fullDisk);
        EXPECT_TRUE(std::filesystem::exists("/dev/full"));

        // A background file is the same: a failed write is not reported as written.
        const std::string backgroundFile = path("left.bkg");
        std::filesystem::remove(backgroundFile);
        std::filesystem::remove(backgroundFile + kIncompleteRecordSuffix);
        if (c.fullDisk)
            std::filesystem::create_symlink("/dev/full", backgroundFile);
        EXPECT_EQ(writeBackgroundFile(backgroundFile, 0, 3, background), !c.fullDisk);
        if (!c.fullDisk) {
            const std::string text = slurp(record);
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.lines + 2); // header, background
        }
    }
}

TEST_F(RecordFilesTest, frontDebugLog_isTruncatedAndFlushedPerLine) {
    write(path("FrontDebuginfo.txt"), "old content\n");
    FrontDebugLog log;
    ASSERT_TRUE(log.open(path("FrontDebuginfo.txt")));
    log.write("系统背景成功创建");
    // Flushed at once: visible before the log is closed.
    EXPECT_EQ(slurp(path("FrontDebuginfo.txt")), "系统背景成功创建\r\n");
}

// The reader's first call finds a buffer without storage; an empty file never fills it.
TEST_F(RecordFilesTest, readerGivesEveryLineOfShortFiles) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"empty", "", {}},
        {"lone line end", "\n", {""}},
        {"lone CR LF", "\r\n", {""}},
        {"no final line end", "a", {"a"}},
        {"mixed line ends", "a\r\nb\nc", {"a", "b", "c"}},
        {"blank lines", "\r\n\r\n", {"", ""}},
    };
    for (const auto& c : cases) {
        write(path("short.rec"), c.text);
        RecordReader in(path("short.rec"));
        std::vector<std::string> lines;
        std::string line;
        while (in.nextLine(line))
            lines.push_back(line);
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST_F(RecordFilesTest, readerSkipsOverlongLinesAndRefusesHugeFiles) {
    std::string text = "a\n" + std::string(kMaxRecordLineBytes + 10, 'x') + "\nb\r\n";
    write(path("long.rec"), text);
    RecordReader in(path("long.rec"));
    std::string line;
    ASSERT_TRUE(in.nextLine(line));
    EXPECT_EQ(line, "a");
    ASSERT_TRUE(in.nextLine(line));
    EXPECT_EQ(line, "b");
    EXPECT_FALSE(in.nextLine(line));

    {
        std::ofstream huge(path("huge.rec"), std::ios::binary);
        huge.seekp(static_cast<std::streamoff>(kMaxRecordFileBytes) + 1);
        huge.put('\n'); // sparse file: no real disk use
    }
    EXPECT_EQ(RecordReader(path("huge.rec")).status(), RecordReader::Status::TooLarge);
    EXPECT_EQ(RecordReader(path("missing.rec")).status(), RecordReader::Status::CannotOpen);
}

} // namespace
