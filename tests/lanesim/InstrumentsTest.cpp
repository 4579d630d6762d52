// The simulated serial instruments as pure code: the curtain's Modbus side, the LED board's
// frame decoding, the axle treadle's letters and what the instruments send on a scan.

#include "tools/lanesim/AxleTreadle.h"
#include "tools/lanesim/InstrumentFrames.h"
#include "tools/lanesim/InstrumentStreams.h"
#include "tools/lanesim/LaneInstruments.h"
#include "tools/lanesim/LedFrameDecoder.h"
#include "tools/lanesim/LiveLane.h"
#include "tools/lanesim/ModbusPeer.h"
#include "tests/lanesim/LaneFixture.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace lanesim {
namespace {

// QByteArray::fromHex skips characters that are not hex digits, so blanks in the constants do no
// harm. Zero bytes survive, because the conversion to std::string goes by length.
std::string bytes(const char* hex) {
    return QByteArray::fromHex(QByteArray(hex)).toStdString();
}

// The station's three set-up frames, as a curtain's manual would print them.
const char* const kRegisters48 = "011000480008100102030405060708090A0B0C0D0E0F106080";
// Unit 01, function 10 (write registers), start 0084, two registers, four data bytes 06 00 00 00,
// then the CRC FA B4.
const char* const kRegisters84 = "01100084000204060000 00FAB4";
// Function 05 writes one coil; the value FF00 means on.
const char* const kCoilOn = "01050000FF008C3A";

TEST(ModbusPeer, knownFrames_haveTheirPrintedCrc) {
    for (const char* frame : {kRegisters48, kRegisters84, kCoilOn}) {
        // Cuts off the two CRC bytes and has them computed again; the result must equal the
        // printed frame.
        const std::string request = bytes(frame);
        EXPECT_EQ(withModbusCrc(request.substr(0, request.size() - 2)), request) << frame;
    }
}

TEST(ModbusPeer, setUpFrames_areAnsweredAndSwitchTheStreamOn) {
    ModbusPeer peer;
    // Line noise first, and the frames arriving in pieces.
    const std::string stream = bytes("FF0003") + bytes(kRegisters48) + bytes(kRegisters84) + bytes(kCoilOn);
    std::vector<ModbusExchange> exchanges;
    // The stream is 3 + 25 + 13 + 8 = 49 bytes, so it takes ten calls and the frames are cut in
    // the middle. The peer has to keep the unfinished part from one call to the next.
    for (std::size_t i = 0; i < stream.size(); i += 5)
        for (auto& e : peer.receive(std::string_view(stream).substr(i, 5)))
            exchanges.push_back(e);
    // One exchange for each frame and none for the noise.
    ASSERT_EQ(exchanges.size(), 3u);
    // A register write is answered with its start address and register count, followed by a new
    // CRC.
    EXPECT_EQ(exchanges[0].response, bytes("01100048000841D9"));
    EXPECT_EQ(exchanges[1].response, bytes("01100084000201E1"));
    // A coil write is answered by repeating the request.
    EXPECT_EQ(exchanges[2].response, bytes(kCoilOn));
    EXPECT_TRUE(peer.streaming());
    // Each register takes two data bytes, high byte first: 01 02 becomes 0x0102. The eighth
    // register, 0x48 + 7 = 0x4F, gets the last pair, 0F 10.
    EXPECT_EQ(peer.holdingRegister(0x48), 0x0102);
    EXPECT_EQ(peer.holdingRegister(0x4F), 0x0F10);
    EXPECT_EQ(peer.holdingRegister(0x84), 0x0600);
}

TEST(ModbusPeer, badCrc_isNotAnsweredAndChangesNothing) {
    ModbusPeer peer;
    std::string coil = bytes(kCoilOn);
    // Flips one bit in the last CRC byte, 3A to 3B; the command itself stays intact.
    coil.back() ^= 0x01;
    const auto exchanges = peer.receive(coil);
    ASSERT_FALSE(exchanges.empty());
    // The damaged frame is still reported as an exchange, but with no response to send.
    EXPECT_FALSE(exchanges.front().crcValid);
    EXPECT_TRUE(exchanges.front().response.empty());
    EXPECT_FALSE(peer.streaming());
    // The good frame right after is still found.
    const auto next = peer.receive(bytes(kCoilOn));
    ASSERT_FALSE(next.empty());
    // Looks at the last exchange, since remains of the damaged frame may be reported before it.
    EXPECT_TRUE(next.back().crcValid);
    EXPECT_TRUE(peer.streaming());
}

// Single 04 bytes produce no exchange and leave the stream on; they are just counted.
TEST(ModbusPeer, endOfTransmissionBytes_areCountedNotTakenForFrames) {
    ModbusPeer peer;
    peer.receive(bytes(kCoilOn));
    EXPECT_TRUE(peer.receive(bytes("0404")).empty());
    EXPECT_EQ(peer.endOfTransmissions(), 2);
    EXPECT_TRUE(peer.streaming());
}

TEST(ModbusPeer, endlessNoise_staysBounded) {
    ModbusPeer peer;
    // A unit byte with the registers function and a byte count that never completes.
    std::string noise = bytes("0110000000FFFF");
    noise += std::string(2000, '\x01');
    peer.receive(noise);
    EXPECT_FALSE(peer.streaming());
    // After the noise the peer must still react to new input, so at least one exchange has to come
    // out.
    EXPECT_EQ(peer.receive(bytes(kCoilOn)).empty(), false);
}

// --- the LED board ------------------------------------------------------------------------

// A frame laid out as the board's protocol has it, for text already in GBK.
std::string ledFrame(const std::string& gbk, int x, int y, int w, int h, int font, int a, int b,
                     int c, int d) {
    // A5 starts a frame and 5A ends it, so neither may appear in the text; A6 and 5B introduce the
    // replacements and are replaced themselves. "Z[" followed by A1 A1 becomes 5B 02 5B 01 A1 A1,
    // six bytes instead of four.
    std::string escaped;
    for (char ch : gbk) {
        const auto u = static_cast<unsigned char>(ch);
        if (u == 0xA5) escaped += "\xA6\x02";
        else if (u == 0xA6) escaped += "\xA6\x01";
        else if (u == 0x5A) escaped += "\x5B\x02";
        else if (u == 0x5B) escaped += "\x5B\x01";
        else escaped.push_back(ch);
    }
    // Counted after escaping, and kept to one byte like the length fields made from it.
    const int n = static_cast<int>(escaped.size() % 256);
    // 58 bytes of fields and nine control bytes, 67 in all.
    std::string header(67, '\0');
    for (int i = 0; i < 8; ++i) header[i] = static_cast<char>(0xA5);
    // Writes the low byte of the value, so sums such as n + 45 wrap at 256.
    auto set = [&](int at, int value) { header[static_cast<std::size_t>(at)] = static_cast<char>(value & 0xFF); };
    set(8, 1); set(11, 0x80); set(18, 0x51); set(19, 2); set(20, n + 45); set(22, 0xA3); set(23, 6);
    set(24, 1); set(25, n + 40); set(28, 1); set(29, n + 36); set(32, x); set(34, y); set(36, w);
    set(38, h); set(40, 1); set(43, 2); set(48, a); set(49, 2); set(50, b); set(52, c); set(53, d);
    set(54, n + 9);
    // Five characters, one font digit and three more make the nine bytes that n + 9 at offset 54
    // counts along with the text. The font must be 0 to 9 to stay a single digit.
    const std::string control = std::string("\\FO00") + char('0' + font) + "\\C\x01";
    header.replace(58, 9, control);
    return header + escaped + "\xFF\xFF\x5A";
}

TEST(LedFrameDecoder, framesInNoiseAndPieces_giveTheirTexts) {
    // "号牌" and a text whose GBK form holds 0x5A ("Z") and 0x5B ("[").
    const std::string plate = "\xBA\xC5\xC5\xC6";
    const std::string awkward = "Z[\xA1\xA1";
    // The explicit length 4 is needed because the noise begins with a zero byte. Its two A5 bytes
    // touch the first frame, so the decoder meets ten of them in a row instead of eight.
    const std::string stream = std::string("\x00\x13\xA5\xA5", 4) +
                               ledFrame(plate, 0, 0, 32, 32, 0, 2, 1, 0, 0) +
                               ledFrame(awkward, 0, 32, 24, 32, 2, 0, 0, 0, 0);
    LedFrameDecoder board;
    std::vector<LedText> texts;
    // Pieces of 7 bytes are shorter than the header, so each frame is spread over many calls.
    for (std::size_t i = 0; i < stream.size(); i += 7)
        for (auto& t : board.receive(std::string_view(stream).substr(i, 7)))
            texts.push_back(t);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].utf8, "号牌");
    EXPECT_EQ(texts[0].width, 32);
    EXPECT_EQ(texts[0].a, 2);
    EXPECT_EQ(texts[0].b, 1);
    EXPECT_TRUE(texts[0].consistent);
    // The raw text comes back with the escapes undone, still in GBK; A1 A1 is the wide blank in
    // the UTF-8 form.
    EXPECT_EQ(texts[1].raw, awkward);
    EXPECT_EQ(texts[1].utf8, "Z[　");
    EXPECT_EQ(texts[1].y, 32);
    EXPECT_EQ(texts[1].width, 24);
    EXPECT_EQ(texts[1].font, 2);
    EXPECT_TRUE(texts[1].consistent);
}

TEST(LedFrameDecoder, wrongLengthByte_isShownButReported) {
    std::string frame = ledFrame("\xBA\xC5", 0, 0, 32, 32, 0, 0, 0, 0, 0);
    // The right value is 2 + 9 = 11 for this two-byte text.
    frame[54] = 0x00;
    LedFrameDecoder board;
    const auto texts = board.receive(frame);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].utf8, "号");
    EXPECT_FALSE(texts[0].consistent);
}

TEST(LedFrameDecoder, aStartWithoutEnd_isDroppedAtTheBound) {
    LedFrameDecoder board;
    // Eight start bytes and a full buffer of text: more than the bound allows, and no end byte.
    board.receive(std::string(8, '\xA5') + std::string(LedFrameDecoder::kMaxBuffered, 'x'));
    EXPECT_GT(board.droppedBytes(), static_cast<int>(LedFrameDecoder::kMaxBuffered));
    // The discarded bytes must not spoil the frame that follows.
    const auto texts = board.receive(ledFrame("\xBA\xC5", 0, 0, 32, 32, 0, 0, 0, 0, 0));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].utf8, "号");
}

// --- the axle treadle ---------------------------------------------------------------------

TEST(AxleTreadle, eachAxleGives_B_C_A_inTheOrderTheyHappen) {
    // An axle stands at the front face position plus its offset, and positions fall as the vehicle
    // drives. The strips lie at 21020 (B), 21000 (C) and 20980 (A). In the third case the first
    // axle goes from 21030 to 20970 and crosses all three.
    const TreadleConfig treadle{21000, 20};
    const std::vector<double> axles{1000, 4500};
    struct Case {
        double before, after;
        const char* letters;
    };
    const Case cases[] = {
        {20100, 20050, ""},        // first axle still 30 mm before the first strip
        {20030, 20010, "B"},       // first axle on the first strip
        {20030, 19970, "BCA"},     // a fast step: all three of one axle
        {16530, 16510, "B"},       // second axle reaches the first strip
        {20100, 16400, "BCABCA"},  // both axles in one step, first axle's letters first
        {19970, 20030, ""},        // backwards: nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(treadleLetters(treadle, axles, c.before, c.after), c.letters)
            << c.before << " -> " << c.after;
}

// Left and right wheels have the same offset. The result holds each offset once and in rising
// order, whatever the order of the wheels.
TEST(AxleTreadle, wheelPairs_areOneAxle) {
    const std::vector<double> wheels{4875, 1375, 1375, 4875};
    EXPECT_EQ(axleOffsets(wheels), (std::vector<double>{1375, 4875}));
}

// --- one scan of the instruments ----------------------------------------------------------

TEST(InstrumentStreams, weightIsHeldAfterTheVehicleAndTheSensorReadsTheFrontFace) {
    // One object for all three scans, because the weight held at the end comes from the scan
    // before; the order of the calls matters.
    InstrumentStreams streams({});
    const std::vector<std::uint8_t> beams(12, 0xFF);
    // The last argument decides whether a curtain frame is sent in this scan.
    auto empty = streams.scan(std::nullopt, beams, false);
    EXPECT_FALSE(empty.curtain);
    EXPECT_EQ(empty.distance, "000000\r\n");
    EXPECT_EQ(empty.weight, std::string("\x02+000000" "0\x03"));

    // The position 20000.4 is sent as six digits without the fraction, 020000, and the weight
    // 15400 as +015400.
    InstrumentVehicle truck{1, 20000.4, 15400, {1375}};
    auto on = streams.scan(truck, beams, true);
    ASSERT_TRUE(on.curtain);
    EXPECT_EQ(on.distance, "020000\r\n");
    EXPECT_EQ(on.weight, std::string("\x02+015400" "0\x03"));

    auto after = streams.scan(std::nullopt, beams, true);
    // The weight stays at its last value although the lane is empty, while the distance falls back
    // to zero at once.
    EXPECT_EQ(after.weight, on.weight);
    EXPECT_EQ(after.distance, "000000\r\n");
}

TEST(InstrumentFrames, curtainFrame_carriesTheBeamsFromItsThirdByte) {
    const std::vector<std::uint8_t> beams{0xA5, 0x00, 0x7F};
    const std::string frame = curtainFrame(beams);
    // Three leading bytes, three beam bytes and 28 filler bytes: 34 in all.
    ASSERT_EQ(frame.size(), kCurtainFrameBytes);
    // The beam bytes start at index 3, right after 20 01 FF.
    EXPECT_EQ(frame.substr(0, 6), bytes("2001FFA5007F"));
    EXPECT_EQ(frame.substr(6), std::string(28, '\xFF'));
    // The first byte, 0x20, must not turn up again further on in this frame.
    EXPECT_EQ(frame.find('\x20', 1), std::string::npos);
}

TEST(InstrumentFrames, emptyLane_showsEveryCurtainBeamFree) {
    LiveLane lane(testing::shippedLane(), SensorNoise{}, 1);
    std::vector<TrafficEvent> events;
    // The scan is filled by a tick, so one is needed before reading it.
    lane.tick(events);
    EXPECT_EQ(lane.scan().curtain, std::vector<std::uint8_t>(12, 0xFF));
}

} // namespace
} // namespace lanesim

// ---- an instrument's line taken down and brought back ----

namespace lanesim {
namespace {

// What a station reads from a serial device path within a while: the bytes, and whether the
// line hung up (read gave 0 or an error other than "nothing yet").
struct Reading {
    std::string bytes;
    bool hungUp = false;
};
Reading readFor(int fd, int ms) {
    Reading r;
    for (int waited = 0; waited < ms; waited += 10) {
        QCoreApplication::processEvents();
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            r.bytes.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            r.hungUp = true;
            return r;
        }
        QThread::msleep(10);
    }
    return r;
}

// Taken down, the line hangs up under the station and its link goes, as an unplugged adapter's
// name does; brought back, the same link leads to a new line that carries the instrument again.
TEST(InstrumentLines, downHangsUpAndRemovesTheLink_upLeadsTheSameLinkToANewLine) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<QJsonObject> events;
    LaneInstruments instruments(InstrumentLaneConfig{}, [&](const QJsonObject& e) { events.push_back(e); });
    QString error;
    ASSERT_TRUE(instruments.open(&error, dir.path())) << error.toStdString();
    const QString link = dir.filePath(QStringLiteral("weighing"));
    EXPECT_EQ(instruments.paths()["weighing"].toString(), link);
    const QString firstLine = QFileInfo(link).symLinkTarget();
    ASSERT_TRUE(firstLine.startsWith(QStringLiteral("/dev/pts/"))) << firstLine.toStdString();

    const int station = ::open(QFile::encodeName(link).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(station, 0);
    EXPECT_EQ(instruments.setLineFault("weighing", "down"), "");
    EXPECT_TRUE(readFor(station, 1000).hungUp);
    EXPECT_FALSE(QFileInfo::exists(link));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["event"].toString(), QStringLiteral("line"));
    EXPECT_EQ(events.back()["fault"].toString(), QStringLiteral("down"));
    ::close(station);

    EXPECT_EQ(instruments.setLineFault("weighing", "up"), "");
    ASSERT_TRUE(QFileInfo::exists(link));
    const int again = ::open(QFile::encodeName(link).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(again, 0);
    LiveLane lane(testing::shippedLane(), SensorNoise{}, 1);
    instruments.scan(lane);
    EXPECT_EQ(readFor(again, 500).bytes.substr(0, 1), "\x02") << "a weight frame on the new line";
    ::close(again);

    EXPECT_NE(instruments.setLineFault("scale", "down").find("no instrument"), std::string::npos);
    EXPECT_NE(instruments.setLineFault("weighing", "sideways").find("down or up"), std::string::npos);
    EXPECT_EQ(instruments.setLineFault("weighing", "up"), "") << "up on a line that is up changes nothing";
}

} // namespace
} // namespace lanesim
