// The simulated scanner's protocol as bytes: answers to commands, the segment the stream
// carries, and measurement telegrams that the station's own parser reads back.

#include "tools/lanesim/ScannerSession.h"
#include "tests/lanesim/StationLink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace lanesim {
namespace {

using devices::rod4::frameCommand;

using testing::stationStartSequence;

// Joins the framed answers in the order the commands are sent, because one receive() call returns
// the answers to all commands it completed as a single string.
std::string framedStartAnswers() {
    std::string answers;
    for (const std::string& answer : testing::startSequenceAnswers())
        answers += frameCommand(answer);
    return answers;
}

// Step s reads 1000 + 7 s mm, so every beam of a telegram tells which step it came from.
std::vector<std::uint16_t> stepCodedScan(std::size_t steps = 529) {
    std::vector<std::uint16_t> scan(steps);
    // The highest step of a full scan, 528, reads 1000 + 7 * 528 = 4696, so the cast to 16 bits
    // loses nothing.
    for (std::size_t s = 0; s < steps; ++s)
        scan[s] = static_cast<std::uint16_t>(1000 + 7 * s);
    return scan;
}

// The text between STX and ETX; fails the test when the framing is wrong.
std::string unframed(const std::string& telegram) {
    // EXPECT records the failure but lets the function go on, so the early return below is what
    // keeps front(), back() and substr() away from an empty string. Callers get an empty text
    // back, which is also what happens when the session sent no telegram at all.
    EXPECT_GE(telegram.size(), 2u);
    if (telegram.size() < 2)
        return {};
    EXPECT_EQ(telegram.front(), devices::rod4::STX);
    EXPECT_EQ(telegram.back(), devices::rod4::ETX);
    return telegram.substr(1, telegram.size() - 2);
}

// ---- answers -------------------------------------------------------------------------------

struct CommandCase {
    // Becomes the suffix of the test's name through the lambda at the instantiation, so it must be
    // unique within the table and hold only characters that GoogleTest accepts in a name.
    const char* name;
    // Raw bytes as they come off the line, framing included, so that a case can also hold junk or
    // a command without its end.
    std::string received;
    // All answers joined in order, framing included; empty when the session must stay silent.
    std::string answers;
};

// GoogleTest finds this overload by argument type and prints the name in failure messages, instead
// of a dump that would contain the control bytes of the telegrams.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture holds no state; the test body builds a fresh session for every case, so no segment
// or stream state leaks from one case to the next.
class ScannerAnswerTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ScannerAnswerTest, answersEachCompleteCommand) {
    ScannerSession session(TelegramFormat::Polar);
    EXPECT_EQ(session.receive(GetParam().received), GetParam().answers);
}

// A refusal has the same text whatever was wrong: an unknown command, a wrong number of arguments
// or a value out of range. It does not repeat the command.
const std::string kRefused = frameCommand(kRefusedAnswer);

// The cases sit on both sides of the limits: segments 1 to 12 pass while 0 and 13 are refused, a
// window needs first < last and last <= 528, and the two trailing numbers may reach 7 and 11.
// Bytes outside a frame produce no answer, not even a refusal, whereas a complete but empty frame
// is refused.
INSTANTIATE_TEST_SUITE_P(
    Commands, ScannerAnswerTest,
    ::testing::Values(
        CommandCase{"measurementOn", frameCommand("M+"), frameCommand("M+")},
        CommandCase{"measurementOff", frameCommand("M-"), frameCommand("M-")},
        CommandCase{"clearFirstSegment", frameCommand("DS 1"), frameCommand("DS")},
        CommandCase{"clearLastSegment", frameCommand("DS 12"), frameCommand("DS")},
        CommandCase{"clearSegmentZero", frameCommand("DS 0"), kRefused},
        CommandCase{"clearSegment13", frameCommand("DS 13"), kRefused},
        CommandCase{"clearWithoutNumber", frameCommand("DS"), kRefused},
        CommandCase{"clearTwoNumbers", frameCommand("DS 1 2"), kRefused},
        CommandCase{"defineSegment", frameCommand("CS 1 265 500 0 0"), frameCommand("CS")},
        CommandCase{"defineWholeScan", frameCommand("CS 12 0 528 7 11"), frameCommand("CS")},
        CommandCase{"defineEmptyWindow", frameCommand("CS 1 300 300 0 0"), kRefused},
        CommandCase{"defineReversedWindow", frameCommand("CS 1 500 265 0 0"), kRefused},
        CommandCase{"definePastLastStep", frameCommand("CS 1 265 529 0 0"), kRefused},
        CommandCase{"defineSegment13", frameCommand("CS 13 265 500 0 0"), kRefused},
        CommandCase{"defineP4TooLarge", frameCommand("CS 1 265 500 8 0"), kRefused},
        CommandCase{"defineP5TooLarge", frameCommand("CS 1 265 500 0 12"), kRefused},
        CommandCase{"defineTooFewArguments", frameCommand("CS 1 265 500"), kRefused},
        CommandCase{"defineTooManyArguments", frameCommand("CS 1 265 500 0 0 0"), kRefused},
        CommandCase{"unknownCommand", frameCommand("XY"), kRefused},
        CommandCase{"lowerCase", frameCommand("m+"), kRefused},
        CommandCase{"emptyTelegram", frameCommand(""), kRefused},
        CommandCase{"junkBeforeCommand", "garbage\r\n" + frameCommand("M+"), frameCommand("M+")},
        CommandCase{"junkOnly", "no telegram here", ""},
        CommandCase{"commandWithoutEnd", std::string(1, devices::rod4::STX) + "M+", ""},
        CommandCase{"twoCommandsInOneRead", frameCommand("M-") + frameCommand("DS 3"),
                    frameCommand("M-") + frameCommand("DS")},
        CommandCase{"stationStartSequence", stationStartSequence(265, 500), framedStartAnswers()}),
    [](const auto& info) { return std::string(info.param.name); });

// A serial line or socket may deliver a command in pieces, so the session has to keep an
// unfinished one between calls. The same sequence received in one piece supplies the expected
// answers.
TEST(ScannerSessionTest, commandSplitOverReads_isAnsweredWhenItsEndArrives) {
    const std::string sequence = stationStartSequence(265, 500);
    ScannerSession whole(TelegramFormat::Polar);
    const std::string expected = whole.receive(sequence);

    ScannerSession split(TelegramFormat::Polar);
    std::string answers;
    // The comparison in the loop works in both directions: no answer may come early, and every end
    // byte must bring one at once, not together with a later command.
    for (char byte : sequence) {
        const std::string answer = split.receive(std::string(1, byte));
        // Only the byte that completes a command can produce its answer.
        EXPECT_EQ(!answer.empty(), byte == devices::rod4::ETX);
        answers += answer;
    }
    EXPECT_EQ(answers, expected);
    EXPECT_TRUE(split.streaming());
}

// An answer and a measurement differ in length even for the smallest window, so the station's
// parser cannot take one for the other. The window 300 to 301 holds one beam, which makes 15 + 6 =
// 21 characters in the polar format.
TEST(ScannerSessionTest, everyAnswer_isShorterThanAOneBeamTelegram) {
    ScannerSession session(TelegramFormat::Polar);
    session.receive(stationStartSequence(300, 301));
    const std::string oneBeam = unframed(session.measurement(stepCodedScan()));
    ASSERT_FALSE(oneBeam.empty());
    // The unknown command is appended so that the refusal is measured along with the regular
    // answers.
    const std::string answers = ScannerSession(TelegramFormat::Polar)
                                    .receive(stationStartSequence(265, 500) + frameCommand("XY"));
    devices::rod4::TelegramBuffer buffer;
    buffer.append(answers);
    std::string answer;
    int count = 0;
    // The loop ends at the first result that is not a complete telegram. The station's own buffer
    // does the splitting, so the answers' framing is checked here too.
    while (buffer.extract(answer) == devices::rod4::TelegramBuffer::Result::Telegram) {
        ++count;
        EXPECT_LT(answer.size(), oneBeam.size()) << answer;
        EXPECT_FALSE(devices::rod4::parseMeasurement(answer, 1, false)) << answer;
    }
    // Fifteen answers to the start sequence and one refusal. Without this count the test would
    // pass if the loop found nothing to check.
    EXPECT_EQ(count, 16);
}

// ---- stream state --------------------------------------------------------------------------

struct StreamCase {
    const char* name;
    std::vector<std::string> commands; // texts, framed by the test
    bool sends;                        // a scan then yields a telegram
};

void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

// Every case replays its commands on a new session and then offers it one scan.
class ScannerStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(ScannerStreamTest, sendsOnlyWhileOnWithASegment) {
    ScannerSession session(TelegramFormat::Polar);
    for (const std::string& command : GetParam().commands)
        session.receive(frameCommand(command));
    EXPECT_EQ(!session.measurement(stepCodedScan()).empty(), GetParam().sends);
    // The two accessors together must predict whether a telegram goes out, so code that asks them
    // agrees with what measurement() does.
    EXPECT_EQ(session.streaming() && session.activeSegment().has_value(), GetParam().sends);
}

// Stream switch and segments are independent: they may be set in either order, and M- keeps the
// segment so that a later M+ resumes with it. Clearing the segment in use silences the stream,
// clearing another one does not, and a refused definition leaves nothing to send.
INSTANTIATE_TEST_SUITE_P(
    States, ScannerStreamTest,
    ::testing::Values(StreamCase{"freshSession", {}, false},
                      StreamCase{"segmentWithoutStream", {"CS 1 265 500 0 0"}, false},
                      StreamCase{"streamWithoutSegment", {"M+"}, false},
                      StreamCase{"segmentThenStream", {"CS 1 265 500 0 0", "M+"}, true},
                      StreamCase{"streamThenSegment", {"M+", "CS 1 265 500 0 0"}, true},
                      StreamCase{"streamSwitchedOff", {"CS 1 265 500 0 0", "M+", "M-"}, false},
                      StreamCase{
                          "streamSwitchedOnAgain", {"CS 1 265 500 0 0", "M+", "M-", "M+"}, true},
                      StreamCase{"segmentCleared", {"CS 1 265 500 0 0", "M+", "DS 1"}, false},
                      StreamCase{"otherSegmentCleared", {"CS 1 265 500 0 0", "M+", "DS 2"}, true},
                      StreamCase{"refusedDefinition", {"CS 1 265 529 0 0", "M+"}, false},
                      StreamCase{"clearedThenDefined", {"DS 1", "CS 1 265 500 0 0", "M+"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScannerSessionTest, lowestDefinedSegment_isTheOneSent) {
    ScannerSession session(TelegramFormat::Polar);
    // Segment 3 is defined before segment 2, so a session that picked the first one defined would
    // fail here.
    session.receive(frameCommand("CS 3 100 110 0 0") + frameCommand("CS 2 200 205 0 0") +
                    frameCommand("M+"));
    // The parser is told how many beams to expect: 205 - 200 = 5, as the end step is not part of
    // the window. The first beam must then read 1000 + 7 * 200 = 2400.
    auto scan =
        devices::rod4::parseMeasurement(unframed(session.measurement(stepCodedScan())), 5, false);
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->segment, 2);
    EXPECT_EQ(scan->points[0].first, 1000 + 7 * 200);

    // The stream stays on and moves to the next defined segment, whose 110 - 100 = 10 beams start
    // at 1000 + 7 * 100 = 1700.
    session.receive(frameCommand("DS 2"));
    scan = devices::rod4::parseMeasurement(unframed(session.measurement(stepCodedScan())), 10, false);
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->segment, 3);
    EXPECT_EQ(scan->points[0].first, 1000 + 7 * 100);
}

TEST(ScannerSessionTest, redefinedSegment_replacesTheWindow) {
    ScannerSession session(TelegramFormat::Polar);
    session.receive(frameCommand("CS 1 265 500 0 0") + frameCommand("CS 1 10 20 0 0") +
                    frameCommand("M+"));
    // Must be an ASSERT, since the lines below dereference the optional.
    ASSERT_TRUE(session.activeSegment());
    EXPECT_EQ(session.activeSegment()->first, 10);
    EXPECT_EQ(session.activeSegment()->count(), 10);
}

TEST(ScannerSessionTest, scanNumbers_countEveryScanSentOrNot) {
    ScannerSession session(TelegramFormat::Polar);
    const auto scan = stepCodedScan();
    // The stream is still off, yet these scans take the numbers 1 to 3. The first telegram sent
    // therefore carries 4, and the start sequence must not reset the count.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(session.measurement(scan).empty());
    session.receive(stationStartSequence(265, 500));
    for (int expected = 4; expected <= 6; ++expected) {
        const auto parsed =
            devices::rod4::parseMeasurement(unframed(session.measurement(scan)), 235, false);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->scanNumber, expected);
    }
    EXPECT_EQ(session.scans(), 6);
}

// ---- measurement telegrams -----------------------------------------------------------------

struct WindowCase {
    const char* name;
    TelegramFormat format;
    int first;
    // Exclusive end: the window covers the steps first to last - 1, so 527 to 528 sends step 527
    // alone.
    int last;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

class ScannerTelegramTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(ScannerTelegramTest, carriesTheSelectedStepsInTheStationsLayout) {
    const WindowCase& c = GetParam();
    const bool cartesian = c.format == TelegramFormat::Cartesian;
    ScannerSession session(c.format);
    session.receive(stationStartSequence(c.first, c.last));
    const int n = c.last - c.first;
    // For the window 265 to 500, n is 235 and the text has 15 + 6 * 235 = 1425 characters in polar
    // format or 15 + 14 * 235 = 3305 in Cartesian.
    const std::string text = unframed(session.measurement(stepCodedScan()));

    // 15 header characters, then 6 (polar) or 14 (Cartesian) per beam.
    EXPECT_EQ(text.size(), 15u + (cartesian ? 14u : 6u) * static_cast<std::size_t>(n));
    const auto scan = devices::rod4::parseMeasurement(text, n, cartesian);
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->segment, 1);
    EXPECT_EQ(scan->scanNumber, 1);
    // Stops the test on a wrong count, because the loop indexes the points up to n.
    ASSERT_EQ(scan->points.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int step = c.first + i;
        const double range = 1000 + 7 * step;
        const auto& p = scan->points[static_cast<std::size_t>(i)];
        if (!cartesian) {
            EXPECT_EQ(p.first, range) << "step " << step;
            continue;
        }
        // Scanner frame, worked out here from the angle definition: step 14 horizontal,
        // 0.36 degree a step, y downwards.
        const double theta = (step - 14) * 0.36 * std::numbers::pi / 180.0;
        // Half a millimetre leaves room for coordinates rounded to whole numbers. Two such errors
        // shift the distance by at most about 0.71, hence the wider limit on the hypotenuse.
        EXPECT_NEAR(p.first, range * std::cos(theta), 0.5) << "step " << step;
        EXPECT_NEAR(p.second, range * std::sin(theta), 0.5) << "step " << step;
        EXPECT_NEAR(std::hypot(p.first, p.second), range, 1.0) << "step " << step;
    }
}

// The windows touch both ends of the scan. Steps 0 to 13 point above the horizontal, so the
// Cartesian windows starting at 0 also check negative y: step 0 lies at -5.04 degrees and gives y
// of about -88 for its 1000 mm.
INSTANTIATE_TEST_SUITE_P(
    Windows, ScannerTelegramTest,
    ::testing::Values(WindowCase{"polarSideWindow", TelegramFormat::Polar, 265, 500},
                      WindowCase{"polarFrontWindow", TelegramFormat::Polar, 280, 514},
                      WindowCase{"polarFirstStep", TelegramFormat::Polar, 0, 1},
                      WindowCase{"polarLastStep", TelegramFormat::Polar, 527, 528},
                      WindowCase{"polarWholeScan", TelegramFormat::Polar, 0, 528},
                      WindowCase{"cartesianSideWindow", TelegramFormat::Cartesian, 265, 500},
                      WindowCase{"cartesianAboveHorizontal", TelegramFormat::Cartesian, 0, 20},
                      WindowCase{"cartesianWholeScan", TelegramFormat::Cartesian, 0, 528}),
    [](const auto& info) { return std::string(info.param.name); });

// The scan holds steps 0 to 99 while the window runs on to 104. The first five beams read 1665 to
// 1693 and the other five the no-echo value, so the telegram keeps its full beam count.
TEST(ScannerSessionTest, stepsBeyondTheScan_readNoEcho) {
    ScannerSession session(TelegramFormat::Polar);
    session.receive(stationStartSequence(95, 105));
    const auto scan =
        devices::rod4::parseMeasurement(unframed(session.measurement(stepCodedScan(100))), 10, false);
    ASSERT_TRUE(scan);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(scan->points[static_cast<std::size_t>(i)].first,
                  95 + i < 100 ? 1000 + 7 * (95 + i) : kNoEchoReading)
            << "step " << 95 + i;
}

TEST(ScannerSessionTest, cartesianNoEcho_liesBeyondTheStationsEchoLimit) {
    ScannerSession session(TelegramFormat::Cartesian);
    session.receive(stationStartSequence(0, 528));
    // No beam sees anything, so the check covers every direction in the window.
    const std::vector<std::uint16_t> blind(529, kNoEchoReading);
    const auto scan =
        devices::rod4::parseMeasurement(unframed(session.measurement(blind)), 528, true);
    ASSERT_TRUE(scan);
    // A Cartesian telegram carries no range, only a point; its distance from the scanner is all
    // that can mark a beam as without echo.
    for (std::size_t i = 0; i < scan->points.size(); ++i)
        EXPECT_GT(std::hypot(scan->points[i].first, scan->points[i].second), 10000) << i;
}

} // namespace
} // namespace lanesim
