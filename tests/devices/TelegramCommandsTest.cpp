/*
 * Checks the rod4 command builders byte for byte, and the parser that turns command text back into
 * a kind and its integers. The builders for segments take numbers and give an empty optional when
 * one is out of range, so their tables pair arguments with either the exact framed bytes or
 * std::nullopt. The parser works on bare text without STX and ETX. The last test therefore strips
 * the frame from a built command before parsing it, which ties both halves together.
 */
#include "devices/rod4/Telegram.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

using namespace devices::rod4;

namespace {

// Builds the expected bytes without calling frameCommand, so a framing error in the code under
// test cannot cancel itself out in the comparison.
std::string framed(const std::string& text) { return "\x02" + text + "\x03"; }

TEST(FrameCommand, text_isEnclosedInStxAndEtx) {
    EXPECT_EQ(frameCommand("M+"), framed("M+"));
    // Empty text still gives a complete telegram of two bytes.
    EXPECT_EQ(frameCommand(""), std::string("\x02\x03"));
    // Control bytes inside the text are not escaped: the framing is byte for byte.
    EXPECT_EQ(frameCommand(std::string("a\0b", 3)), std::string("\x02" "a\0b" "\x03", 5));
}

TEST(MeasurementCommand, onAndOff_areMPlusAndMMinus) {
    EXPECT_EQ(measurementCommand(true), framed("M+"));
    EXPECT_EQ(measurementCommand(false), framed("M-"));
}

struct ClearCase {
    int segment;
    std::optional<std::string> bytes;
};

class ClearSegmentCommand : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearSegmentCommand, segment_givesBytesOnlyInRange) {
    EXPECT_EQ(clearSegmentCommand(GetParam().segment), GetParam().bytes);
}

// Valid segments run from 1 to 12, and 0 and 13 probe just outside both ends. The number is
// written in plain decimal without padding, as 7 and 12 show.
INSTANTIATE_TEST_SUITE_P(Table, ClearSegmentCommand,
                         ::testing::Values(ClearCase{0, std::nullopt}, ClearCase{13, std::nullopt},
                                           ClearCase{-1, std::nullopt},
                                           ClearCase{1, framed("DS 1")},
                                           ClearCase{7, framed("DS 7")},
                                           ClearCase{12, framed("DS 12")}));

struct DefineCase {
    // GoogleTest appends this to the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    int segment, first, last, p4, p5;
    std::optional<std::string> bytes;
};

class DefineSegmentCommand : public ::testing::TestWithParam<DefineCase> {};

TEST_P(DefineSegmentCommand, arguments_giveBytesOnlyWhenTheScannerAcceptsThem) {
    const DefineCase& c = GetParam();
    EXPECT_EQ(defineSegmentCommand(c.segment, c.first, c.last, c.p4, c.p5), c.bytes);
}

// The accepted rows touch the limits: 0 to 528 for the scan, 7 for p4 and 11 for p5. The first
// index must be strictly below the last, so 300 to 300 is refused just like 301 to 300.
INSTANTIATE_TEST_SUITE_P(
    Table, DefineSegmentCommand,
    ::testing::Values(
        DefineCase{"sideWindow", 1, 265, 510, 0, 0, framed("CS 1 265 510 0 0")},
        DefineCase{"wholeScan", 12, 0, 528, 7, 11, framed("CS 12 0 528 7 11")},
        DefineCase{"firstEqualsLast", 1, 300, 300, 0, 0, std::nullopt},
        DefineCase{"firstAfterLast", 1, 301, 300, 0, 0, std::nullopt},
        DefineCase{"lastBeyondScan", 1, 0, 529, 0, 0, std::nullopt},
        DefineCase{"firstBeyondScan", 1, 529, 528, 0, 0, std::nullopt},
        DefineCase{"negativeFirst", 1, -1, 300, 0, 0, std::nullopt},
        DefineCase{"p4TooLarge", 1, 0, 300, 8, 0, std::nullopt},
        DefineCase{"negativeP4", 1, 0, 300, -1, 0, std::nullopt},
        DefineCase{"p5TooLarge", 1, 0, 300, 0, 12, std::nullopt},
        DefineCase{"segmentZero", 0, 0, 300, 0, 0, std::nullopt},
        DefineCase{"segmentThirteen", 13, 0, 300, 0, 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct CommandCase {
    const char* name;
    std::string text;
    Command::Kind kind;
    std::vector<int> arguments;
};

class ParseCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ParseCommand, text_givesKindAndArguments) {
    const Command c = parseCommand(GetParam().text);
    EXPECT_EQ(c.kind, GetParam().kind);
    EXPECT_EQ(c.arguments, GetParam().arguments);
}

// Extra blanks between or after numbers are tolerated, but "M+" must match exactly, so one
// trailing blank makes it Unknown. Numbers too large for an int are clamped instead of wrapping:
// 99999999999 becomes INT_MAX and -99999999999 becomes INT_MIN.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseCommand,
    ::testing::Values(
        CommandCase{"measurementOn", "M+", Command::Kind::MeasurementOn, {}},
        CommandCase{"measurementOff", "M-", Command::Kind::MeasurementOff, {}},
        CommandCase{"clearSegment", "DS 3", Command::Kind::ClearSegment, {3}},
        CommandCase{"defineSegment", "CS 1 265 510 0 0", Command::Kind::DefineSegment,
                    {1, 265, 510, 0, 0}},
        CommandCase{"extraBlanks", "CS  1   265 510 0 0 ", Command::Kind::DefineSegment,
                    {1, 265, 510, 0, 0}},
        CommandCase{"junk", "XYZ 1", Command::Kind::Unknown, {}},
        CommandCase{"empty", "", Command::Kind::Unknown, {}},
        CommandCase{"measurementWithTail", "M+ ", Command::Kind::Unknown, {}},
        CommandCase{"lowerCase", "ds 3", Command::Kind::Unknown, {}},
        CommandCase{"argumentsBeyondTheIntRangeSaturate", "CS 1 99999999999 -99999999999 0 40044444444444444444",
                    Command::Kind::DefineSegment, {1, INT_MAX, INT_MIN, 0, INT_MAX}}),
    [](const auto& info) { return std::string(info.param.name); });

// What the station sends is what a simulated scanner understands.
TEST(ParseCommand, builtCommands_roundTrip) {
    // The optional is dereferenced unchecked, so these arguments have to stay within the accepted
    // ranges.
    const std::string cs = *defineSegmentCommand(2, 10, 520, 3, 4);
    // Cuts off STX and ETX: the 17 framed bytes leave the 15 of "CS 2 10 520 3 4". The view points
    // into cs, which must outlive the call.
    const Command c = parseCommand(std::string_view(cs).substr(1, cs.size() - 2));
    EXPECT_EQ(c.kind, Command::Kind::DefineSegment);
    EXPECT_EQ(c.arguments, (std::vector<int>{2, 10, 520, 3, 4}));
}

} // namespace
