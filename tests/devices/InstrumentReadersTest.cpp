// The instrument readers on pseudo-terminals: the test speaks as the instrument from the master
// side.
#include "devices/instruments/LightCurtainReader.h"
#include "devices/instruments/PinSensorReader.h"
#include "devices/led/SerialLedBoard.h"
#include "engine/RecordFiles.h"

#include "PseudoTerminal.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

using namespace devices::instruments;
using namespace std::chrono_literals;

namespace {

// The resolver ignores the port number it is asked for. It holds its own copy of the path, so it
// does not refer back to the pseudo-terminal.
devices::link::PortPathResolver onPty(const fixture::PseudoTerminal& pty) {
    return [path = pty.slavePath()](int) { return path; };
}

// Polls a condition for at most five seconds.
bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    // One last look after the final pause, so a condition met during that pause is not reported as
    // a failure.
    return condition();
}

TEST(PinSensorReader, readsPositionsExtrapolatesAndSurvivesTheSensorGoing) {
    fixture::PseudoTerminal pty;
    ASSERT_TRUE(pty.valid());
    PinSensorReader reader({2, 115200}, onPty(pty));
    ASSERT_TRUE(reader.start());
    EXPECT_TRUE(reader.isActive());

    ASSERT_TRUE(pty.send("010000\r\n"));
    // Each position is awaited before the next is sent; otherwise the reader could pass over 10000
    // before distance() was looked at.
    ASSERT_TRUE(eventually([&] { return reader.distance() == 10000; }));
    ASSERT_TRUE(pty.send("009900\r\n"));
    ASSERT_TRUE(eventually([&] { return reader.distance() == 9900; }));
    // The explicit length 5 keeps the zero byte, which a plain literal would lose. The short line
    // must not be taken as position 98: the expected 9800 continues the step of 100 from 10000 to
    // 9900.
    ASSERT_TRUE(pty.send(std::string("98\r\n\0", 5)));
    EXPECT_TRUE(eventually([&] { return reader.distance() == 9800; }));

    // Closing the master side hangs up the slave. The reader has to turn inactive by itself,
    // before stop() is called.
    pty.closeMaster();
    EXPECT_TRUE(eventually([&] { return !reader.isActive(); }));
    reader.stop();
}

TEST(PinSensorReader, missingDevice_doesNotStart) {
    PinSensorReader reader({2, 115200}, [](int) { return std::string("/dev/no-such-pin-sensor"); });
    EXPECT_FALSE(reader.start());
    EXPECT_FALSE(reader.isActive());
}

// Stands in for the front unit: the lane position stays at 7000, so each recorded line can be
// checked against one value.
class FixedPosition : public engine::PositionSource {
public:
    int distance() const override { return position; }
    bool isActive() const override { return true; }
    std::atomic<int> position{7000};
};

// A curtain frame: separator, a counter byte, the beam bytes from byte 2, filler 0xFF.
std::string curtainFrame(unsigned char beams) {
    // The thirteen bytes 2 to 14 all carry the beams, so twelve beam bytes read the same whether
    // the cutter takes them from byte 2 or from byte 3.
    std::string f(34, '\xFF');
    f[0] = 0x20;
    f[1] = 0x01;
    for (int i = 2; i < 15; ++i)
        f[static_cast<std::size_t>(i)] = static_cast<char>(beams);
    return f;
}

// Plays the curtain from a second thread on the master side, while the test drives the reader on
// the slave side.
class CurtainOnPty : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pty.valid()); }
    // The flag has to fall before the join, or the streaming loop would never end. It runs after a
    // failed assertion too, so the thread is joined in that case as well.
    void TearDown() override {
        streaming = false;
        if (curtain.joinable())
            curtain.join();
    }
    // The curtain answers nothing, and streams frames once it was set up.
    void streamFramesAfterSetup(std::size_t setupBytes) {
        // The thread writes received, so a test may read it only after joining.
        curtain = std::thread([this, setupBytes] {
            received = pty.receive(setupBytes);
            while (streaming) {
                pty.send(curtainFrame(0x0F));
                std::this_thread::sleep_for(5ms);
            }
        });
    }
    // The set-up's waits a tenth as long.
    LightCurtainReader reader(devices::link::PortPathResolver paths) {
        // The twelve beam bytes per frame give the 96 beams that the pattern test expects.
        return LightCurtainReader({7, 9600}, 12, std::move(paths),
                                  [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms / 10); });
    }

    fixture::PseudoTerminal pty;
    std::thread curtain;
    std::atomic<bool> streaming{true};
    std::string received;
};

TEST_F(CurtainOnPty, selfTest_sendsTheSetUpAndFindsFrames) {
    // The expected order is registers48, registers84, then coilOn five times. The total length
    // also decides when the fake curtain starts to stream, so a set-up cut short would bring no
    // frames.
    const CurtainSetup setup = curtainSetupFrames();
    std::string expected(setup.registers48.begin(), setup.registers48.end());
    expected.append(setup.registers84.begin(), setup.registers84.end());
    for (int i = 0; i < 5; ++i)
        expected.append(setup.coilOn.begin(), setup.coilOn.end());
    streamFramesAfterSetup(expected.size());
    auto curtainReader = reader(onPty(pty));
    FixedPosition front;
    EXPECT_EQ(curtainReader.start(&front), engine::LightCurtainStart::Ok);
    // Joining first makes the received bytes complete and free to read from this thread.
    streaming = false;
    curtain.join();
    EXPECT_EQ(received, expected);
    // Beam byte 0x0F, most significant bit first, reads 00001111, and twelve of them make 96
    // characters.
    std::string pattern;
    for (int i = 0; i < 12; ++i)
        pattern += "00001111";
    EXPECT_EQ(curtainReader.pattern(), pattern);
}

TEST_F(CurtainOnPty, silentCurtainOrMissingPort_areReported) {
    // No curtain thread is started here: the port opens but stays silent, which must be told apart
    // from a port that cannot be opened.
    streaming = false;
    auto silent = reader(onPty(pty));
    EXPECT_EQ(silent.selfTest(), engine::LightCurtainStart::NoData);
    auto missing = reader([](int) { return std::string("/dev/no-such-curtain"); });
    EXPECT_EQ(missing.selfTest(), engine::LightCurtainStart::PortNotOpened);
}

TEST_F(CurtainOnPty, passage_recordsOneLinePerFrameWithTheLanePosition) {
    // With 0 set-up bytes to wait for, the frames flow from the beginning.
    streamFramesAfterSetup(0);
    QTemporaryDir dir;
    const std::string base = dir.filePath("R20240101_120000$").toStdString();
    auto curtainReader = reader(onPty(pty));
    FixedPosition front;
    curtainReader.start(&front);
    curtainReader.startReading();
    const int before = curtainReader.framesSeen();
    curtainReader.openRecord(base);
    // Waits for more than ten new frames although only five lines are required below, because
    // frames counted before the record was open are not in it.
    ASSERT_TRUE(eventually([&] { return curtainReader.framesSeen() > before + 10; }));
    curtainReader.stop(); // closes the record
    streaming = false;

    const auto lines = engine::readPinRecordFile(base + engine::kPinRecordSuffix);
    ASSERT_TRUE(lines.has_value());
    ASSERT_GE(lines->size(), 5u);
    for (const auto& line : *lines) {
        EXPECT_EQ(line.position, 7000);
        // 0x0F has four bits set and four clear, so twelve beam bytes give 12 x 4 = 48 interrupted
        // beams.
        EXPECT_EQ(line.interruptedBeams, 48);
    }
}

// The curtain's line goes away while it is read, and comes back: told once each way, naming
// the curtain; the port is reopened, the curtain set up again, and its frames are read again.
TEST(CurtainLine, vanishingAndReturning_isToldAndTheCurtainSetUpAgain) {
    auto first = std::make_unique<fixture::PseudoTerminal>();
    ASSERT_TRUE(first->valid());
    // Shared with the resolver, so changing the string later makes the reader's next opening go to
    // another pseudo-terminal.
    auto path = std::make_shared<std::string>(first->slavePath());
    // Guards both path and told, which the resolver and the observer may touch from the reader's
    // own thread.
    std::mutex mutex;
    std::vector<std::pair<bool, QString>> told;
    LightCurtainReader curtain({7, 9600}, 12, [path, &mutex](int) {
        std::lock_guard lock(mutex);
        return *path;
    }, [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms / 10); });
    curtain.setLineObserver([&](bool present, const QString& text) {
        std::lock_guard lock(mutex);
        told.emplace_back(present, text);
    });
    auto toldCount = [&] {
        std::lock_guard lock(mutex);
        return told.size();
    };
    std::atomic<bool> streaming{true};
    // Ends when the flag falls or when the pseudo-terminal takes no more bytes.
    auto stream = [&streaming](fixture::PseudoTerminal& pty) {
        while (streaming && pty.send(curtainFrame(0x0F)))
            std::this_thread::sleep_for(5ms);
    };
    std::thread firstCurtain([&] { stream(*first); });
    FixedPosition front;
    ASSERT_EQ(curtain.start(&front), engine::LightCurtainStart::Ok);
    curtain.startReading();
    ASSERT_TRUE(eventually([&] { return curtain.framesSeen() > 5; }));

    // The streaming thread is stopped and joined before its pseudo-terminal is closed, so it never
    // sends on one that is going away.
    streaming = false;
    firstCurtain.join();
    first->closeMaster();
    ASSERT_TRUE(eventually([&] { return toldCount() == 1; }));
    EXPECT_TRUE(curtain.isLineLost());

    fixture::PseudoTerminal second;
    ASSERT_TRUE(second.valid());
    {
        // The new path is set only after the loss was told, so the first line is known to have
        // been noticed as gone.
        std::lock_guard lock(mutex);
        *path = second.slavePath();
    }
    const CurtainSetup setup = curtainSetupFrames();
    // By the set-up frames' lengths this is 25 + 13 + 5 x 8 = 78 bytes.
    const std::size_t setupBytes = setup.registers48.size() + setup.registers84.size() + 5 * setup.coilOn.size();
    // Must be true again before the second thread starts, or its stream() would return at once
    // without a frame.
    streaming = true;
    std::string received;
    std::thread secondCurtain([&] {
        received = second.receive(setupBytes); // silent until it is set up, as after a power cut
        stream(second);
    });
    ASSERT_TRUE(eventually([&] { return toldCount() == 2; }));
    // Counted after the line was told to be back, so the further frames can only come from the
    // second pseudo-terminal.
    const int before = curtain.framesSeen();
    ASSERT_TRUE(eventually([&] { return curtain.framesSeen() > before + 5; }));
    // The reader stops while frames still flow, so the end of the stream cannot look like another
    // loss.
    curtain.stop();
    streaming = false;
    secondCurtain.join();
    EXPECT_EQ(received.size(), setupBytes) << "set up again";
    EXPECT_FALSE(curtain.isLineLost());
    std::lock_guard lock(mutex);
    // The flag is false when the line is lost and true when it is back.
    EXPECT_EQ(told[0], std::make_pair(false, QStringLiteral("光幕串口连接中断，正在重新连接…")));
    EXPECT_EQ(told[1], std::make_pair(true, QStringLiteral("光幕串口已恢复连接")));
}

TEST(SerialLedBoard, linesAndClearing_goOutAsTheBoardsFrames) {
    fixture::PseudoTerminal pty;
    ASSERT_TRUE(pty.valid());
    devices::SerialLedBoard board(1, 57600, onPty(pty));
    ASSERT_TRUE(board.isOpen());

    board.clearSerialLine(0, 32, 8, 0);
    // The header is given the body's length, 16, which must match the number of bytes appended
    // below; the three closing bytes are not counted.
    const auto clearHeader = devices::led::serialLedHeader(devices::led::serialClearPlacement(0, 32, 8, 0), 16);
    std::string expected(clearHeader.begin(), clearHeader.end());
    for (int i = 0; i < 16; ++i)
        expected += '\xA1';
    expected += "\xFF\xFF\x5A";
    EXPECT_EQ(pty.receive(expected.size()), expected);

    board.showLine(1, QStringLiteral("奪A"), devices::LedBoard::LineStyle::Normal);
    // Four bytes of text: three for the first character and one for the letter A.
    const auto header = devices::led::serialLedHeader(devices::led::serialLine1(), 4);
    expected.assign(header.begin(), header.end());
    // The literal is split after \x02 because A is a hexadecimal digit: written together, \x02A
    // would be read as one byte.
    expected += "\x8A\x5B\x02" "A\xFF\xFF\x5A";
    EXPECT_EQ(pty.receive(expected.size()), expected);
}

// The board's line goes away (its pseudo-terminal's other side closes): the next text finds it
// gone and says so once, naming the board; when the line is there again a later text reopens
// the port and reaches the board.
TEST(SerialLedBoard, lineVanishingAndReturning_isToldAndTheBoardReopened) {
    auto pty = std::make_unique<fixture::PseudoTerminal>();
    ASSERT_TRUE(pty->valid());
    auto path = std::make_shared<std::string>(pty->slavePath());
    devices::SerialLedBoard board(4, 9600, [path](int) { return *path; });
    std::vector<std::pair<bool, QString>> told;
    board.setLineObserver([&](bool present, const QString& text) { told.emplace_back(present, text); });
    ASSERT_TRUE(board.isOpen());
    board.showLine(1, QStringLiteral("A"), devices::LedBoard::LineStyle::Normal);
    // One byte is enough to show that the line carries text before it is taken away.
    ASSERT_FALSE(pty->receive(1).empty());

    pty->closeMaster();
    board.showLine(1, QStringLiteral("B"), devices::LedBoard::LineStyle::Normal);
    // The second text meets a line already known to be lost, so told must stay at one entry.
    board.showLine(2, QStringLiteral("C"), devices::LedBoard::LineStyle::Normal);
    EXPECT_FALSE(board.isOpen());
    EXPECT_TRUE(board.isLineLost());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(told[0].first);
    EXPECT_EQ(told[0].second, QStringLiteral("LED显示屏串口连接中断，正在重新连接…"));

    pty = std::make_unique<fixture::PseudoTerminal>();
    ASSERT_TRUE(pty->valid());
    *path = pty->slavePath();
    std::this_thread::sleep_for(1100ms); // the first pause after a loss
    board.showLine(1, QStringLiteral("D"), devices::LedBoard::LineStyle::Normal);
    EXPECT_TRUE(board.isOpen());
    ASSERT_EQ(told.size(), 2u);
    EXPECT_TRUE(told[1].first);
    EXPECT_EQ(told[1].second, QStringLiteral("LED显示屏串口已恢复连接"));
    // The new line's first bytes must be the frame for D alone: B and C, shown while the line was
    // gone, are not sent late.
    const auto header = devices::led::serialLedHeader(devices::led::serialLine1(), 1);
    std::string expected(header.begin(), header.end());
    expected += "D\xFF\xFF\x5A";
    EXPECT_EQ(pty->receive(expected.size()), expected);
}

TEST(SerialLedBoard, withoutItsPort_sendsNothing) {
    devices::SerialLedBoard board(1, 57600, [](int) { return std::string("/dev/no-such-board"); });
    EXPECT_FALSE(board.isOpen());
    // Nothing is checked after these calls; the test passes if they return normally without a
    // port.
    board.clearLines();
    board.showLine(2, QStringLiteral("测量即将开始,请等待测量指令"), devices::LedBoard::LineStyle::Long);
}

} // namespace
