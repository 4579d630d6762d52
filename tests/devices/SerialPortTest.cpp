/*
 * Checks the numbered serial port: parsing of its mode text, opening through a resolver that turns
 * a port number into a path, and reading, writing and notifying on a pseudo-terminal. The resolver
 * gives the slave's path for whichever number is asked and notes the number, while the test sends
 * and receives on the master side. An open port also has a monitor thread, so whatever its
 * callbacks and hooks touch is shared between threads. Failures show as false from open and as 0
 * from read and write.
 */
#include "devices/link/SerialPort.h"

#include "PseudoTerminal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

using devices::link::SerialPort;
using devices::link::Parity;
using devices::link::parseSerialMode;
using devices::link::SerialLineSettings;
using devices::link::StopBits;

namespace {

// `expected` counts only when `valid` is true; refused texts leave it at its defaults.
struct ModeCase {
    std::string text;
    bool valid;
    SerialLineSettings expected;
};

class SerialModeText : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SerialModeText, parses_orRefuses) {
    const auto parsed = parseSerialMode(GetParam().text);
    ASSERT_EQ(parsed.has_value(), GetParam().valid) << GetParam().text;
    if (parsed) {
        EXPECT_EQ(*parsed, GetParam().expected) << GetParam().text;
    }
}

// The data bits and the parity may come in either order, so "9600,n,8,1" equals "9600,8,n,1".
// Letters may be of either case, and blanks around a field are ignored. Too few or too many
// fields, or one bad field, refuse the whole text instead of falling back to a default.
INSTANTIATE_TEST_SUITE_P(
    Table, SerialModeText,
    ::testing::Values(ModeCase{"9600,8,n,1", true, {9600, 8, Parity::None, StopBits::One}},
                      ModeCase{"115200,8,N,1", true, {115200, 8, Parity::None, StopBits::One}},
                      ModeCase{"9600,n,8,1", true, {9600, 8, Parity::None, StopBits::One}},
                      ModeCase{"4800,7,e,2", true, {4800, 7, Parity::Even, StopBits::Two}},
                      ModeCase{" 19200 , 8 , o , 1.5 ", true, {19200, 8, Parity::Odd, StopBits::OneAndHalf}},
                      ModeCase{"9600,8,n", false, {}}, ModeCase{"9600,8,n,1,1", false, {}},
                      ModeCase{"9600,9,n,1", false, {}}, ModeCase{"9600,8,x,1", false, {}},
                      ModeCase{"9600,8,n,3", false, {}}, ModeCase{"-9600,8,n,1", false, {}},
                      ModeCase{"96o0,8,n,1", false, {}}, ModeCase{"", false, {}}));

// The port under test opens the slave side of a pseudo-terminal; the test speaks from the master.
class SerialPortOnPty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.valid());
        // The test's own handle on the line, taken before the port claims it exclusively.
        observer = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(observer, 0);
    }
    void TearDown() override { ::close(observer); }

    // Holds a pointer to the fixture and records each call in `asked`, which lets a test see
    // whether and for which number a device was looked up.
    devices::link::PortPathResolver resolver() {
        return [this](int n) {
            asked.push_back(n);
            return pty.slavePath();
        };
    }
    // Reads until `count` bytes arrived or nothing came for a while.
    static std::string readAll(SerialPort& port, std::size_t count) {
        std::string bytes;
        char chunk[64];
        while (bytes.size() < count && port.waitForData(5000)) {
            // Of the 64 bytes offered, a read fills at most 63 and keeps the last for the
            // terminator, so longer input takes several rounds.
            const int n = port.read(chunk, sizeof chunk, 20);
            if (n <= 0)
                break;
            bytes.append(chunk, static_cast<std::size_t>(n));
        }
        return bytes;
    }

    fixture::PseudoTerminal pty;
    int observer = -1;
    std::vector<int> asked;
};

// One call goes through the mode text and one through the plain baud rate, as both ways of opening
// must check the number. The empty `asked` shows that this happens before the resolver is called.
TEST_F(SerialPortOnPty, portNumberOutsideRange_isRefusedWithoutLookingForADevice) {
    SerialPort port(false, resolver());
    EXPECT_FALSE(port.open(0, "9600,8,n,1"));
    EXPECT_FALSE(port.open(1025, 9600));
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(port.isOpen());
}

TEST_F(SerialPortOnPty, portAboveNine_opensItsConfiguredDeviceWithTheMode) {
    SerialPort port(false, resolver());
    // A pseudo-terminal keeps 8 bits without parity whatever it is told; stop bits and speed
    // it keeps.
    ASSERT_TRUE(port.open(12, "4800,8,n,2"));
    // The number reaches the resolver unchanged, and exactly once for one open.
    EXPECT_EQ(asked, std::vector<int>{12});
    termios t{};
    ASSERT_EQ(::tcgetattr(observer, &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B4800));
    // Parity and stop bits are compared together: CSTOPB alone means two stop bits and no parity.
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), static_cast<tcflag_t>(CSTOPB));
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
}

TEST_F(SerialPortOnPty, badModeOrMissingDevice_leavesThePortClosed) {
    SerialPort port(true, resolver());
    // The mode lacks its stop bits, so the open fails although the resolver has a working device
    // to offer.
    EXPECT_FALSE(port.open(3, "9600,8,n"));
    EXPECT_FALSE(port.isOpen());
    SerialPort missing(true, [](int) { return std::string("/dev/no-such-serial-port"); });
    EXPECT_FALSE(missing.open(3, 9600));
    EXPECT_FALSE(missing.isOpen());
}

TEST_F(SerialPortOnPty, read_takesAtMostSizeLessOneAndTerminates) {
    SerialPort port(true, resolver());
    ASSERT_TRUE(port.open(7, 9600));
    ASSERT_TRUE(pty.send("ABCDEFGHIJKLMNOPQRST"));
    ASSERT_TRUE(port.waitForData(5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // let all 20 bytes arrive
    char buffer[16];
    // Filled with a visible character so that the terminator checked at index 11 can only come
    // from the read.
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    // A size of 12 yields 11 characters and the NUL. The other 9 of the 20 sent must stay queued
    // for the next read.
    ASSERT_EQ(port.read(buffer, 12, 20), 11);
    EXPECT_EQ(std::string(buffer, 11), "ABCDEFGHIJK");
    EXPECT_EQ(buffer[11], '\0');
    EXPECT_EQ(readAll(port, 9), "LMNOPQRST");
}

// A closed port leaves the buffer alone, while an open one with nothing waiting still terminates
// it, so a caller can tell an empty text from an untouched buffer. Writing to a closed port gives
// 0 here, where SerialConnection gives -1.
TEST_F(SerialPortOnPty, nothingWaitingOrClosed_readsZero) {
    SerialPort port(true, resolver());
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(port.read(buffer, 4, 20), 0);
    EXPECT_EQ(buffer[0], 'x'); // closed: untouched
    port.close();              // closing a closed port does nothing
    ASSERT_TRUE(port.open(1, 9600));
    EXPECT_EQ(port.read(buffer, 4, 20), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(port.write("a", 1), 1);
    port.close();
    port.close();
    EXPECT_EQ(port.write("a", 1), 0);
}

TEST_F(SerialPortOnPty, write_reachesTheDeviceUnchanged) {
    SerialPort port(true, resolver());
    ASSERT_TRUE(port.open(2, "57600,8,n,1"));
    // The length is explicit because the second byte is a NUL, which would otherwise end the text
    // after one byte.
    const std::string frame("\xA5\x00\x5A\x04\r\n\x11", 7);
    EXPECT_EQ(port.write(frame.data(), static_cast<int>(frame.size())), 7);
    EXPECT_EQ(pty.receive(frame.size()), frame);
}

// A port whose driver reports a line error once, as a UART does after a framing error.
class PortWithLineError : public SerialPort {
public:
    using SerialPort::SerialPort;
    // The monitor thread calls the hook below: it must stop before this part of the object goes.
    ~PortWithLineError() override { close(); }
    // Atomic because the test sets it while the monitor thread may be asking for it.
    std::atomic<bool> errorPending{false};

protected:
    // Reads and clears the flag in one step, so an error is reported once even if the monitor and
    // a reader ask at the same moment.
    bool takeLineError() override { return errorPending.exchange(false); }
};

TEST_F(SerialPortOnPty, lineError_discardsWhatWasReceived) {
    PortWithLineError port(true, resolver());
    ASSERT_TRUE(port.open(4, 9600));
    ASSERT_TRUE(pty.send("garbled"));
    ASSERT_TRUE(port.waitForData(5000));
    // All seven bytes must be in before the error is raised; one that arrived after the discarding
    // would be delivered as good data.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    port.errorPending = true;
    char buffer[32];
    EXPECT_EQ(port.read(buffer, sizeof buffer, 20), 0);
    EXPECT_EQ(port.read(buffer, sizeof buffer, 20), 0); // discarded, not just skipped once
    ASSERT_TRUE(pty.send("clean"));
    EXPECT_EQ(readAll(port, 5), "clean");
}

TEST_F(SerialPortOnPty, deviceVanishing_closesThePortWithoutFailingTheReader) {
    SerialPort port(true, resolver());
    ASSERT_TRUE(port.open(5, 9600));
    ::close(observer);
    // Keeps TearDown from closing the same number again, which might by then belong to another
    // descriptor.
    observer = -1;
    pty.closeMaster();
    char buffer[32];
    // The loss need not be noticed by the very first read, so a few are allowed. Each must give 0
    // like an idle line, and the loop ends as soon as the port has closed itself.
    for (int i = 0; i < 5 && port.isOpen(); ++i)
        EXPECT_EQ(port.read(buffer, sizeof buffer, 20), 0);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.read(buffer, sizeof buffer, 20), 0);
    EXPECT_EQ(port.write("x", 1), 0);
}

TEST_F(SerialPortOnPty, monitor_tellsOfArrivingBytes) {
    SerialPort port(true, resolver());
    std::atomic<int> notifiedPort{0};
    // The callback gets the port's number and runs while the test's thread only sleeps, hence the
    // atomic. It is set before the open so that it is in place when the first byte comes.
    port.setNotify([&](int n) { notifiedPort = n; });
    ASSERT_TRUE(port.open(9, 9600));
    ASSERT_TRUE(pty.send("x"));
    // Waits up to 500 times 10 ms, 5 s in all, but goes on as soon as the callback has run.
    for (int i = 0; i < 500 && notifiedPort == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(notifiedPort, 9);
}

} // namespace
