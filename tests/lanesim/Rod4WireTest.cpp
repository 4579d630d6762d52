// The simulated scanner's own side of the ASCII protocol, against the protocol's layout.

#include "tools/lanesim/Rod4Wire.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lanesim::wire;

namespace {

TEST(Rod4Wire, measurementFieldsStandAtTheirFixedColumns) {
    // The polar header is 15 characters: the scan number right-aligned in ten places, the segment
    // in four, then one space. Each range follows right-aligned in five places with a space after
    // it, so 245 beams make 15 + 6 * 245 = 1485 characters.
    const std::vector<std::uint16_t> ranges(245, 1234);
    const std::string polar = polarMeasurement(42, 1, ranges);
    ASSERT_EQ(polar.size(), 15u + 6u * 245u);
    EXPECT_EQ(polar.substr(0, 15), "        42   1 ");
    EXPECT_EQ(polar.substr(15, 6), " 1234 ");

    // Each coordinate takes six places plus a space, 14 characters a point; 999999 and -99999 fill
    // their six places completely, so only the trailing space keeps neighbours apart. The scan
    // number 1234567890123 keeps its last nine digits, and the tenth place stays blank.
    const std::vector<CartesianPoint> points{{-1500, 2500}, {999999, -99999}};
    const std::string cartesian = cartesianMeasurement(1234567890123, 12, points);
    ASSERT_EQ(cartesian.size(), 15u + 14u * 2u);
    EXPECT_EQ(cartesian.substr(0, 15), " 567890123  12 ") << "the scan number wraps within its ten places";
    EXPECT_EQ(cartesian.substr(15), " -1500   2500 999999 -99999 ");
}

TEST(Rod4Wire, commandsAndTheScannersChecks) {
    const struct {
        const char* text;
        ScannerCommand::Kind kind;
        bool valid;
    } cases[] = {
        {"M+", ScannerCommand::Kind::MeasurementOn, true},
        {"M-", ScannerCommand::Kind::MeasurementOff, true},
        {"DS 1", ScannerCommand::Kind::ClearSegment, true},
        {"DS 13", ScannerCommand::Kind::ClearSegment, false},
        {"CS 1 265 510 0 0", ScannerCommand::Kind::DefineSegment, true},
        {"CS 1 265 265 0 0", ScannerCommand::Kind::DefineSegment, false}, // first = last
        {"CS 1 265 529 0 0", ScannerCommand::Kind::DefineSegment, false}, // past the last step
        {"CS 1 -1 510 0 0", ScannerCommand::Kind::DefineSegment, false},
        {"CS 1 265 510 8 0", ScannerCommand::Kind::DefineSegment, false},
        {"CS 1 265", ScannerCommand::Kind::DefineSegment, false},
        {"CS 1 26x 510 0 0", ScannerCommand::Kind::Unknown, false},
        {"M+ ", ScannerCommand::Kind::Unknown, false},
        {"XX", ScannerCommand::Kind::Unknown, false},
    };
    // Recognising a command and accepting it are separate steps: "CS 1 265" is still a
    // DefineSegment and fails only in validDefine, while "26x" is not a number and makes the whole
    // text Unknown. M+ and M- have no arguments to check, so being recognised is enough.
    for (const auto& c : cases) {
        const ScannerCommand command = readCommand(c.text);
        EXPECT_EQ(command.kind, c.kind) << c.text;
        const bool valid = command.kind == ScannerCommand::Kind::ClearSegment  ? validClear(command.arguments)
                           : command.kind == ScannerCommand::Kind::DefineSegment ? validDefine(command.arguments)
                                                                                   : command.kind != ScannerCommand::Kind::Unknown;
        EXPECT_EQ(valid, c.valid) << c.text;
    }
}

TEST(Rod4Wire, receiveStreamCutsTelegramsAndStaysBounded) {
    CommandStream stream;
    // A \x escape takes in every hex digit that follows it. M and j are not hex digits, so these
    // literals split as intended; a text starting with C or D would need its own literal after
    // \x02.
    stream.append("noise\x02M");
    EXPECT_FALSE(stream.next());
    stream.append("+\x03\x02M-\x03junk");
    EXPECT_EQ(stream.next(), "M+");
    EXPECT_EQ(stream.next(), "M-");
    EXPECT_FALSE(stream.next());
    stream.append("\x02");
    stream.append(std::string(3 * CommandStream::kCapacity, 'x')); // a telegram that never ends
    EXPECT_FALSE(stream.next());
    stream.append("\x02M+\x03");
    EXPECT_EQ(stream.next(), "M+") << "the stream recovers after the endless telegram";
}

} // namespace
