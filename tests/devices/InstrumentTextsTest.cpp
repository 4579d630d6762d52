/*
 * Checks the decoders for pin sensor texts, weight frames and axle letters, and the reader of a
 * weight file. Pin texts and weight frames run as tables, where each row gives the input and the
 * whole expected result. Pin readings carry state from call to call: the positions returned by one
 * reading go into the next, which needs them when a text is unusable. The other decoders work from
 * their argument alone, and the file test uses real files in a temporary directory.
 */
#include "devices/instruments/AxleLetters.h"
#include "devices/instruments/PinSensorText.h"
#include "devices/instruments/WeightFrame.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace devices::instruments;

namespace {

// The name becomes part of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores.
struct PinCase {
    std::string name;
    std::string received;
    PinPositions before;
    int position;
    PinReadingKind kind;
};

class PinText : public ::testing::TestWithParam<PinCase> {};

// The history moves one place on for extrapolated readings as well as measured ones: the new
// position is also the new last, and the old last becomes previous.
TEST_P(PinText, givesPositionAndShiftsHistory) {
    const PinCase& c = GetParam();
    const PinReading r = takePinReading(c.received, c.before);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.positions.position, c.position);
    EXPECT_EQ(r.positions.last, c.position);
    EXPECT_EQ(r.positions.previous, c.before.last);
}

// An unusable text continues the motion as last + (last - previous): 1000 after 1100 gives 900,
// and the result is held at INT_MAX instead of overflowing. The zero byte case passes its length
// of 8, since a plain C string would end at that byte.
INSTANTIATE_TEST_SUITE_P(
    Table, PinText,
    ::testing::Values(
        PinCase{"sixDigitsCrLf", "012345\r\n", {0, 1000, 1100}, 12345, PinReadingKind::Measured},
        PinCase{"fourDigitsCr_extrapolates", "1234\r", {0, 1000, 1100}, 900, PinReadingKind::ShortText},
        PinCase{"zeroByteShortensText", std::string("12\0" "34567", 8), {0, 2000, 2100}, 1900,
                PinReadingKind::ShortText},
        PinCase{"lettersOnly_extrapolates", "abcdefgh", {0, 5000, 5040}, 4960, PinReadingKind::NotANumber},
        PinCase{"trailingNoise_ignored", "  4321xx\r\n", {0, 0, 0}, 4321, PinReadingKind::Measured},
        PinCase{"hugeNumber_saturates", "99999999999999999999", {0, 0, 0}, INT_MAX, PinReadingKind::Measured},
        PinCase{"extrapolationSaturates", "12", {0, INT_MAX, INT_MIN}, INT_MAX, PinReadingKind::ShortText}),
    [](const auto& info) { return info.param.name; });

TEST(PinText, historyFollowsConsecutiveReadings) {
    PinPositions p{};
    p = takePinReading("010000\r\n", p).positions;
    p = takePinReading("009900\r\n", p).positions;
    p = takePinReading("98\r\n", p).positions; // missed: continues the motion
    EXPECT_EQ(p.position, 9800);
    // The extrapolated 9800 has itself become last, with 9900 as previous, so a second miss goes
    // on by the same -100.
    p = takePinReading("xx\r\n", p).positions;
    EXPECT_EQ(p.position, 9700);
}

struct WeightCase {
    std::string name;
    std::string bytes;
    // Empty in each row whose refusal is not None.
    std::optional<int> weight;
    WeightRefusal refusal;
};

class WeightFrames : public ::testing::TestWithParam<WeightCase> {};

TEST_P(WeightFrames, decodesOrRefuses) {
    const WeightDecoding d = decodeWeightFrame(GetParam().bytes);
    EXPECT_EQ(d.weight, GetParam().weight);
    EXPECT_EQ(d.refusal, GetParam().refusal);
}

// Six digits after STX and sign are the weight: +0018000 reads 001800, so 1800, and the rest is
// ignored. The empty frame is Short, not NoStx, so length is judged first; midFrame has the full 8
// bytes and gets NoStx. The colon is the character right after 9, the edge of a digit check.
INSTANTIATE_TEST_SUITE_P(
    Table, WeightFrames,
    ::testing::Values(WeightCase{"plain", "\x02+012345", 12345, WeightRefusal::None},
                      WeightCase{"withTail", "\x02+0018000\x03", 1800, WeightRefusal::None},
                      WeightCase{"largest", "\x02+999999", 999999, WeightRefusal::None},
                      WeightCase{"negative", "\x02-012345", std::nullopt, WeightRefusal::NotPositive},
                      WeightCase{"blankSign", "\x02 012345", std::nullopt, WeightRefusal::NotPositive},
                      WeightCase{"colonInDigits", "\x02+01:345", std::nullopt, WeightRefusal::NotDigits},
                      WeightCase{"cutFrame", "\x02+0123", std::nullopt, WeightRefusal::Short},
                      WeightCase{"midFrame", "2345\x02+01", std::nullopt, WeightRefusal::NoStx},
                      WeightCase{"empty", "", std::nullopt, WeightRefusal::Short}),
    [](const auto& info) { return info.param.name; });

TEST(AxleLetters, keepsEveryEventLetterInOrder) {
    EXPECT_EQ(axleLetters("B"), "B");
    EXPECT_EQ(axleLetters("BCA"), "BCA");
    // The literal is split because B and A are hex digits and would be taken into the escapes
    // before them. The length of 8 keeps the leading zero byte in the string.
    EXPECT_EQ(axleLetters(std::string("\x00" "Bx\rCa\xff" "A", 8)), "BCA");
    EXPECT_EQ(axleLetters("abc\r\nD"), "");
}

} // namespace

#include "devices/instruments/WeightFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(WeightFile, firstLineOrTheReasonItIsMissing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Weight.txt");
    {
        // The inner scope closes the file, which writes out its buffer before the reader opens the
        // same path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1500\r\n1600\r\n");
    }
    const WeightFromFile read = readWeightFile(path);
    EXPECT_EQ(read.status, WeightFileStatus::Read);
    EXPECT_EQ(read.firstLine, QStringLiteral("1500"));

    EXPECT_EQ(readWeightFile(dir.filePath("none.txt")).status, WeightFileStatus::Missing);
    EXPECT_EQ(weightFileStatusText(WeightFileStatus::Missing), QStringLiteral("整备质量数据文件不存在！"));
    // A directory exists but is no file to read.
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    EXPECT_EQ(readWeightFile(dir.filePath("sub")).status, WeightFileStatus::Unreadable);
    EXPECT_EQ(weightFileStatusText(WeightFileStatus::Unreadable), QStringLiteral("无法读取整备质量数据！"));
}

} // namespace
