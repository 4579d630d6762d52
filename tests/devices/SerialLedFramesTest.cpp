/*
 * Pins down, byte for byte, what is sent to the LED board, with no port or board involved. Text
 * goes through toBoardBytes into GBK, escapeLedText then replaces the bytes that frames use, and
 * serialLedHeader and serialLedBody build the frame around the result. Escaping must come first,
 * because the header's length bytes count the escaped text.
 */
#include "devices/led/LedTextCodec.h"
#include "devices/led/SerialLedFrames.h"

#include <gtest/gtest.h>

using namespace devices::led;

namespace {

Bytes bytesOf(const QByteArray& a) { return Bytes(a.begin(), a.end()); }

TEST(SerialLedEscaping, frameBytesInTheText_areEscapedOthersKept) {
    // A5 becomes A6 02, A6 becomes A6 01, 5A becomes 5B 02 and 5B becomes 5B 01. The escape bytes
    // are escaped too, so the original can be told apart afterwards.
    const Bytes text{0x41, 0xA5, 0xA6, 0x5A, 0x5B, 0x5C, 0xA4};
    EXPECT_EQ(escapeLedText(text), (Bytes{0x41, 0xA6, 0x02, 0xA6, 0x01, 0x5B, 0x02, 0x5B, 0x01, 0x5C, 0xA4}));
}

// Every header byte for one placement; values are the board's own.
TEST(SerialLedHeader, line2_isTheBoardsExactHeader) {
    // With n = 10 the length bytes are n + 45 = 55 at 20, n + 40 = 50 at 25, n + 36 = 46 at 29 and
    // n + 9 = 19 at 54.
    const Bytes h = serialLedHeader(serialLine2(), 10);
    const Bytes expected{0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, // 0-7
                         0x01, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // 8-17
                         0x51, 0x02, 55, 0x00, 0xA3, 0x06, 0x01, 50, 0x00, 0x00, 0x01, 46, // 18-29
                         0x00, 0x00, 0, 0x00, 32, 0x00, 32, 0x00, 32, 0x00,    // 30-39
                         0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00,       // 40-47
                         2, 0x02, 1, 0x00, 0, 0, 19, 0x00, 0x00, 0x00,         // 48-57
                         '\\', 'F', 'O', '0', '0', '2', '\\', 'C', 0x01};      // 58-66
    EXPECT_EQ(h, expected);
}

TEST(SerialLedHeader, lengthsWrapAtOneByteAndFontDigitFallsBackToZero) {
    SerialTextPlacement p = serialLine1();
    p.font = 7;
    // n = 471 leaves only the low byte of each sum: 516 gives 4, 511 gives 255, 507 gives 251 and
    // 480 gives 224.
    const Bytes h = serialLedHeader(p, 256 + 215);
    EXPECT_EQ(h[20], static_cast<std::uint8_t>(215 + 45 - 256));
    EXPECT_EQ(h[25], static_cast<std::uint8_t>(215 + 40 - 256));
    EXPECT_EQ(h[29], static_cast<std::uint8_t>(215 + 36 - 256));
    EXPECT_EQ(h[54], 224);
    EXPECT_EQ(h[63], '0');
    EXPECT_EQ(h[66], 0x01);
}

TEST(SerialLedClear, eightFullWidthSpacesOnLine2) {
    const SerialTextPlacement p = serialClearPlacement(0, 32, 8, 0);
    EXPECT_EQ(p.y, 32);
    EXPECT_EQ(p.w, 24);
    EXPECT_EQ(p.h, 32);
    EXPECT_EQ(serialLedHeader(p, 16)[63], '2');
    const Bytes spaces = bytesOf(toBoardBytes(QString(8, QChar(0x3000))));
    ASSERT_EQ(spaces.size(), 16u);
    for (std::size_t i = 0; i < spaces.size(); i += 2) {
        EXPECT_EQ(spaces[i], 0xA1); // GBK full-width space
        EXPECT_EQ(spaces[i + 1], 0xA1);
    }
    EXPECT_EQ(serialClearPlacement(4, 0, 8, 1).w, 32);
}

TEST(SerialLedText, chineseText_isGbkAndRoundTrips) {
    const QString text = QStringLiteral("欢迎您！");
    const QByteArray gbk = toBoardBytes(text);
    EXPECT_EQ(bytesOf(gbk), (Bytes{0xBB, 0xB6, 0xD3, 0xAD, 0xC4, 0xFA, 0xA3, 0xA1}));
    EXPECT_EQ(fromBoardBytes(gbk), text);
}

// A GBK text whose trail byte is 0x5A ("奪" is 8A 5A) is sent escaped and n counts the escape.
TEST(SerialLedText, trailByte5A_isEscapedAndCounted) {
    const QByteArray gbk = toBoardBytes(QStringLiteral("奪"));
    ASSERT_EQ(bytesOf(gbk), (Bytes{0x8A, 0x5A}));
    const Bytes escaped = escapeLedText(bytesOf(gbk));
    EXPECT_EQ(escaped, (Bytes{0x8A, 0x5B, 0x02}));
    // The escaped size 3 counts here; the two raw GBK bytes would give 11.
    EXPECT_EQ(serialLedHeader(serialLine1(), escaped.size())[54], 3 + 9);
    EXPECT_EQ(serialLedBody(escaped), (Bytes{0x8A, 0x5B, 0x02, 0xFF, 0xFF, 0x5A}));
}

} // namespace
