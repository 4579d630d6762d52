// The controlling host's datagrams: the status snapshot's exact bytes, the command bytes as the
// station reads them, and the sender check.

#include "station/remote/RemoteDatagrams.h"
#include "station/remote/SenderFilter.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace station::remote;

// Checks the bytes exchanged with a controlling host and the filter on sender addresses. A
// snapshot of window texts is encoded into a fixed 82-byte status datagram, compared byte for byte
// and decoded again, with knownWindow as the shared sample. Command datagrams are decoded from raw
// bytes, and the host's encoder is held to the same layout. The filter remembers whom it has
// refused, so the order of checks within its tests matters.
QByteArray hex(const char* text) {
    // fromHex skips characters that are not hex digits, so the strings can be spaced by field.
    return QByteArray::fromHex(QByteArray(text));
}

StationSnapshot knownWindow() {
    StationSnapshot s;
    s.engineState = 8;
    s.statusCode = 9;
    s.serialNumber = QStringLiteral("AB201407090001");
    // Thirteen texts in the order of the datagram's values. The empty ones, "1.5" and "abc" are
    // there because they must be sent as zero.
    s.measured = {QStringLiteral("4520"), QString(), QStringLiteral("1.5"), QStringLiteral("-12"),
                  QStringLiteral("2147483647"), QStringLiteral("abc"), QStringLiteral("0"),
                  QStringLiteral("18000"), QStringLiteral("3600"), QStringLiteral("1350"),
                  QString(), QString(), QString()};
    return s;
}

TEST(StatusDatagram, knownWindowState_givesTheseExactBytes) {
    // Values are 32-bit with the low byte first: 4520 is 0x11a8 and becomes a8 11 00 00, and -12
    // in two's complement becomes f4 ff ff ff. The sizes add up to 2 + 20 + 13 x 4 + 8 = 82.
    const QByteArray expected = hex("08 09"
                                    "4142323031343037303930303031 000000000000" // 14 + 6 NUL
                                    "a8110000"  // length 4520
                                    "00000000"  // width ""
                                    "00000000"  // height "1.5"
                                    "f4ffffff"  // left fender -12
                                    "ffffff7f"  // right fender 2147483647
                                    "00000000"  // cargo-box width "abc"
                                    "00000000"  // cargo-box height 0
                                    "50460000"  // cargo-box length 18000
                                    "100e0000"  // total weight 3600
                                    "46050000"  // axle distance 1 1350
                                    "00000000 00000000 00000000"
                                    "0000000000000000"); // reserved
    // Checks the hand-written bytes first, so a slip in them is not taken for an encoder error.
    ASSERT_EQ(expected.size(), kStatusDatagramSize);
    EXPECT_EQ(encodeStatus(knownWindow()).toHex(' '), expected.toHex(' '));
}

TEST(StatusDatagram, serialNumberLongerThanNineteen_isCutAndStillTerminated) {
    StationSnapshot s = knownWindow();
    s.serialNumber = QStringLiteral("XY2026121412345678901234");
    const QByteArray bytes = encodeStatus(s);
    ASSERT_EQ(bytes.size(), kStatusDatagramSize);
    // The 24 characters are cut to 19, which leaves the last of the field's 20 bytes for the NUL.
    // The first value therefore still begins at offset 22.
    EXPECT_EQ(bytes.mid(2, 20), QByteArray("XY20261214123456789") + '\0');
    EXPECT_EQ(bytes.mid(22, 4), hex("a8110000")) << "the values after the serial number stay in place";
}

TEST(StatusDatagram, serialNumberCut_neverSplitsACharacter) {
    // 18 ASCII bytes and a 3-byte character: 21 bytes do not fit in 19.
    EXPECT_EQ(serialNumberBytes(QStringLiteral("ABCDEFGHIJKLMNOPQR") + QString::fromUtf8("测")),
              QByteArray("ABCDEFGHIJKLMNOPQR"));
    // 16 ASCII bytes and the 3-byte character make exactly 19, so nothing is cut.
    EXPECT_EQ(serialNumberBytes(QStringLiteral("ABCDEFGHIJKLMNOP") + QString::fromUtf8("测")),
              QByteArray("ABCDEFGHIJKLMNOP") + QString::fromUtf8("测").toUtf8());
    EXPECT_EQ(serialNumberBytes(QString()), QByteArray());
}

TEST(StatusDatagram, statusCodeAboveAByte_sendsItsLowBits) {
    StationSnapshot s;
    s.engineState = 1;
    // 0x110 is 272; one byte keeps 0x10, which is 16.
    s.statusCode = 0x110;
    const QByteArray bytes = encodeStatus(s);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 1);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x10);
    // The remaining 80 bytes of an otherwise empty snapshot are zero: serial number, values and
    // reserved part.
    EXPECT_EQ(bytes.mid(2), QByteArray(80, '\0'));
}

TEST(StatusDatagram, fieldTexts_readAsBase10IntegersElseZero) {
    // Numbers outside the 32-bit range give zero instead of wrapping: 2147483648 is one too many,
    // while -2147483648 just fits. "007" is read in base 10, and a prefix or trailing letters make
    // the whole text zero.
    struct Case {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"", 0},          {"1.5", 0},          {"4520", 4520},       {"-7", -7},
        {"0x10", 0},      {"12a", 0},          {"2147483647", 2147483647},
        {"2147483648", 0}, {"-2147483648", INT32_MIN}, {"007", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fieldValue(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
}

TEST(StatusDatagram, decodedByTheHost_givesTheWindowStateBack) {
    const auto status = decodeStatus(encodeStatus(knownWindow()));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->engineState, 8);
    EXPECT_EQ(status->statusCode, 9);
    EXPECT_EQ(status->serialNumber, QStringLiteral("AB201407090001"));
    // Index 0 lies at offset 22, index 3 at 34 and index 7 at 50, four bytes apart.
    EXPECT_EQ(status->measured[0], 4520);
    EXPECT_EQ(status->measured[3], -12);
    EXPECT_EQ(status->measured[7], 18000);
    // Only the exact size is decoded; one byte less or more gives nothing.
    for (int size : {0, 1, 81, 83})
        EXPECT_FALSE(decodeStatus(QByteArray(size, '\0'))) << size;
}

struct CommandCase {
    const char* name;
    QByteArray datagram;
    std::optional<CommandCode> code; // nothing: ignored
};

TEST(CommandDatagram, everyLengthAndCode_isACommandOrIgnored) {
    // The first byte is read as signed, so 0x83 is -125. Extra bytes are ignored, but a start
    // needs at least six: code, three letters or digits and two indices. The literals with a zero
    // byte carry their length, since the zero would otherwise end the text.
    const CommandCase cases[] = {
        {"empty", QByteArray(), std::nullopt},
        {"0", hex("00"), std::nullopt},
        {"2", hex("02"), std::nullopt},
        {"12", hex("0c"), std::nullopt},
        {"0xFF reads as -1", hex("ff"), std::nullopt},
        {"0x83 reads as negative", hex("83"), std::nullopt},
        {"3", hex("03"), CommandCode::SystemToggle},
        {"4", hex("04"), CommandCode::SystemShutdown},
        {"5", hex("05"), CommandCode::BuildBackground},
        {"6", hex("06"), CommandCode::NextMeasurement},
        {"8", hex("08"), CommandCode::Save},
        {"9", hex("09"), CommandCode::PreviousRecord},
        {"10", hex("0a"), CommandCode::NextRecord},
        {"11", hex("0b"), CommandCode::CloseWindow},
        {"3 with trailing bytes", hex("03ffffff"), CommandCode::SystemToggle},
        {"7 alone", hex("07"), std::nullopt},
        {"7 five bytes", QByteArray("\x07H11\x00", 5), std::nullopt},
        {"7 six bytes", QByteArray("\x07H11\x00\x02", 6), CommandCode::StartMeasure},
        {"7 long", QByteArray("\x07H11\x00\x02garbage", 13), CommandCode::StartMeasure},
    };
    for (const CommandCase& c : cases) {
        const auto command = decodeCommand(c.datagram);
        // Presence is compared first, so a datagram to be ignored fails if it decodes, and a
        // command fails if it does not.
        ASSERT_EQ(command.has_value(), c.code.has_value()) << c.name;
        if (command) {
            EXPECT_EQ(command->code, *c.code) << c.name;
        }
    }
}

TEST(CommandDatagram, start_carriesVehicleCodeAndSignedIndices) {
    auto command = decodeCommand(QByteArray("\x07H11\x00\x02", 6));
    ASSERT_TRUE(command);
    EXPECT_EQ(command->vehicleCode, QStringLiteral("H11"));
    EXPECT_EQ(command->checkTypeIndex, 0);
    EXPECT_EQ(command->startAxleIndex, 2);

    // Both index bytes are signed: 0xff gives -1 and 0x80 gives -128.
    command = decodeCommand(QByteArray("\x07K33\xff\x80", 6));
    ASSERT_TRUE(command);
    EXPECT_EQ(command->checkTypeIndex, -1);
    EXPECT_EQ(command->startAxleIndex, -128);
}

TEST(CommandDatagram, hostEncoding_isWhatTheStationReads) {
    EXPECT_EQ(encodeCommand(7, QStringLiteral("H11"), 0, 2), QByteArray("\x07H11\x00\x02", 6));
    EXPECT_EQ(encodeCommand(3), hex("03"));
    // Only a start carries a vehicle code; for other commands the text is left out and one byte is
    // sent.
    EXPECT_EQ(encodeCommand(11, QStringLiteral("ignored")), hex("0b"));
    EXPECT_TRUE(encodeCommand(2).isEmpty());
    EXPECT_TRUE(encodeCommand(12).isEmpty());
    // A start's code must be three bytes: "H1" is too short, and the text on the next line has
    // three characters but five bytes in UTF-8. An empty result means there is nothing to send.
    EXPECT_TRUE(encodeCommand(7, QStringLiteral("H1")).isEmpty());
    EXPECT_TRUE(encodeCommand(7, QString::fromUtf8("测11")).isEmpty());
}

TEST(SenderCheck, onlyTheControllersAddress_isTakenAndEachOtherIsLoggedOnce) {
    SenderFilter filter(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(filter.check(QStringLiteral("127.0.0.1")), SenderFilter::Verdict::Accepted);
    // The IPv4 address in its IPv6-mapped form, as a dual-stack socket reports it, counts as the
    // same sender.
    EXPECT_EQ(filter.check(QStringLiteral("::ffff:127.0.0.1")), SenderFilter::Verdict::Accepted);
    EXPECT_EQ(filter.check(QStringLiteral("127.0.0.2")), SenderFilter::Verdict::RefusedFirstTime);
    EXPECT_EQ(filter.check(QStringLiteral("127.0.0.2")), SenderFilter::Verdict::RefusedAgain);
    EXPECT_EQ(filter.check(QStringLiteral("10.1.1.1")), SenderFilter::Verdict::RefusedFirstTime);
    // Refusals in between do not change how the controller itself is treated.
    EXPECT_EQ(filter.check(QStringLiteral("127.0.0.1")), SenderFilter::Verdict::Accepted);
}

TEST(SenderCheck, aFloodOfSenders_staysBoundedAndRefused) {
    SenderFilter filter(QStringLiteral("192.0.2.7"));
    int logged = 0;
    for (int i = 0; i < 1000; ++i) {
        // i / 250 runs from 0 to 3 and i % 250 from 0 to 249, so all 1000 addresses differ.
        const auto verdict = filter.check(QStringLiteral("198.51.%1.%2").arg(i / 250).arg(i % 250));
        EXPECT_NE(verdict, SenderFilter::Verdict::Accepted);
        logged += verdict == SenderFilter::Verdict::RefusedFirstTime;
    }
    // Every sender here is new, yet only this many are reported as first-time: the limit bounds
    // the memory and the log lines together.
    EXPECT_EQ(logged, SenderFilter::kRememberedSenders);
    // The controller is still accepted once the memory of refused senders is full.
    EXPECT_EQ(filter.check(QStringLiteral("192.0.2.7")), SenderFilter::Verdict::Accepted);
}

} // namespace
