/*
 * Checks how the serial link maps port names to devices, then drives it against a pseudo-terminal
 * and against devices it cannot use. The test plays the remote device on the master side while the
 * link opens the slave, and a second handle on the slave shows the line settings and the exclusive
 * claim from outside. Each test gets a fresh pair, sets the name and rate first and then opens the
 * line. A failed open is seen through isOpen and lastError. Zero from a read can mean an idle line
 * or one that has ended, and only isOpen tells the two apart.
 */
#include "devices/link/SerialConnection.h"

#include "PseudoTerminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using SerialCom = devices::link::SerialConnection;

namespace {

using Clock = std::chrono::steady_clock;

struct PathCase {
    std::string portName;
    std::string path;
};

class DevicePath : public ::testing::TestWithParam<PathCase> {};

// The number in a COM name counts from 1 and the device's from 0, so COM12 becomes /dev/ttyS11,
// and the case of the letters does not matter.
TEST_P(DevicePath, portName_mapsToTheDevice) {
    EXPECT_EQ(devices::link::SerialPort::devicePath(GetParam().portName), GetParam().path);
}

// Whatever is not COM followed by a plain positive number comes back unchanged: zero, a sign, a
// space, trailing letters or a number too large to hold. Device paths pass through the same way.
INSTANTIATE_TEST_SUITE_P(Table, DevicePath,
                         ::testing::Values(PathCase{"COM1", "/dev/ttyS0"},
                                           PathCase{"com3", "/dev/ttyS2"},
                                           PathCase{"Com12", "/dev/ttyS11"},
                                           PathCase{"/dev/pts/5", "/dev/pts/5"},
                                           PathCase{"/dev/ttyUSB0", "/dev/ttyUSB0"},
                                           PathCase{"COM0", "COM0"}, PathCase{"COM", "COM"},
                                           PathCase{"COM-1", "COM-1"}, PathCase{"COM+1", "COM+1"},
                                           PathCase{"COM 1", "COM 1"}, PathCase{"COM1x", "COM1x"},
                                           PathCase{"COM99999999999999", "COM99999999999999"},
                                           PathCase{"", ""}));

// Reads until `count` bytes arrived or the line had nothing for a while.
std::string readFromLine(SerialCom& line, std::size_t count) {
    // May return more than `count`, since a read takes up to 256 bytes; surplus bytes then show up
    // as a mismatch in the caller's comparison.
    std::string bytes;
    char chunk[256];
    while (bytes.size() < count && line.waitForData(5000)) {
        const int n = line.read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return bytes;
}

// The pair is declared before the line, so the line is destroyed first, while the master side
// still exists.
class SerialComOnPty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.valid());
        // The test's own handle on the line, taken before the link claims it exclusively, to
        // look at the line settings the link applied.
        observer = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(observer, 0);
        line.setPortName(pty.slavePath());
    }
    // Also runs when SetUp failed before the open; closing -1 then merely returns an error.
    void TearDown() override { ::close(observer); }

    fixture::PseudoTerminal pty;
    SerialCom line;
    int observer = -1;
};

// Raw mode: control bytes, line ends and the flow-control characters pass untouched in both
// directions (ETX would otherwise be the interrupt character).
TEST_F(SerialComOnPty, rawBytes_travelBothWaysUnchanged) {
    line.open();
    ASSERT_TRUE(line.isOpen()) << line.lastError();
    // The length is given because the text ends in a NUL, which a plain C string would lose. With
    // output processing on, the line feed could reach the device as two bytes.
    const std::string toDevice = std::string("\x02M+\x03\r\n\x11\x13\x7f\0", 10);
    EXPECT_EQ(line.write(toDevice.data(), static_cast<int>(toDevice.size())), 10);
    EXPECT_EQ(pty.receive(toDevice.size()), toDevice);

    // The literal is split after \x02 because the digits 1 and 2 would otherwise be read as part
    // of the hex escape. In a line mode that is not raw, 04 would end the input and 11 and 13
    // would be swallowed as flow control.
    const std::string fromDevice = std::string("\x02" "12\r\n\x03\x11\x13\x04\0\x1a", 11);
    ASSERT_TRUE(pty.send(fromDevice));
    EXPECT_EQ(readFromLine(line, fromDevice.size()), fromDevice);
}

// Zero with the line still open means only that nothing has come yet. Compare
// otherSideGone_readGivesZeroAndCloses, where the same zero goes with a closed line.
TEST_F(SerialComOnPty, nothingWaiting_readsZeroWithoutWaiting) {
    line.open();
    ASSERT_TRUE(line.isOpen()) << line.lastError();
    char byte;
    EXPECT_FALSE(line.waitForData(0));
    EXPECT_EQ(line.read(&byte, 1), 0);
    EXPECT_TRUE(line.isOpen());
}

class LineSettings : public SerialComOnPty, public ::testing::WithParamInterface<int> {};

// The settings belong to the terminal and not to a descriptor, so the observer sees what the link
// applied through its own.
TEST_P(LineSettings, open_appliesRaw8N1AtTheBaudRate) {
    line.setBaudRate(GetParam());
    line.open();
    ASSERT_TRUE(line.isOpen()) << line.lastError();
    termios t{};
    ASSERT_EQ(::tcgetattr(observer, &t), 0);
    // Every rate other than the first two falls through to B921600, so a new rate in the table
    // needs its own branch here.
    const speed_t expected = GetParam() == 9600 ? B9600 : GetParam() == 115200 ? B115200 : B921600;
    EXPECT_EQ(::cfgetospeed(&t), expected);
    EXPECT_EQ(::cfgetispeed(&t), expected);
    // CSIZE is a field of several bits, so it is compared whole; a test for non-zero would also
    // accept 6 or 7 data bits.
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL), 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    // With both at 0 a read returns at once with whatever is there, which
    // nothingWaiting_readsZeroWithoutWaiting depends on.
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
}

INSTANTIATE_TEST_SUITE_P(Table, LineSettings, ::testing::Values(9600, 115200, 921600));

// The link claims the line for itself while open and gives the claim back when it closes, so
// that it can open the line again.
TEST_F(SerialComOnPty, open_claimsTheLineUntilClosed) {
    line.open();
    ASSERT_TRUE(line.isOpen()) << line.lastError();
    int exclusive = 0;
    ASSERT_EQ(::ioctl(observer, TIOCGEXCL, &exclusive), 0);
    EXPECT_NE(exclusive, 0);
    line.close();
    EXPECT_FALSE(line.isOpen());
    // The observer keeps the terminal alive after the link closes, so the claim would stay set
    // unless the link gave it back itself.
    ASSERT_EQ(::ioctl(observer, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    line.open();
    EXPECT_TRUE(line.isOpen()) << line.lastError();
}

// A line whose other side is gone for good reads empty for ever; the link takes that, like a
// TCP peer closing, as the end: it closes, so that its owner sees the line as not connected.
TEST_F(SerialComOnPty, otherSideGone_readGivesZeroAndCloses) {
    line.open();
    ASSERT_TRUE(line.isOpen()) << line.lastError();
    pty.closeMaster();
    // The hang-up counts as something to read. Otherwise an owner that reads only after a
    // successful wait would never reach the read that discovers the end.
    EXPECT_TRUE(line.waitForData(5000));
    char byte;
    EXPECT_EQ(line.read(&byte, 1), 0);
    EXPECT_FALSE(line.isOpen());
    // The reason must survive the closing, so that the owner can still ask for it afterwards.
    EXPECT_NE(line.lastError().find(pty.slavePath() + " hung up"), std::string::npos)
        << line.lastError();
    // The first read after the hang-up gives 0 and closes the line; from then on it is an ordinary
    // closed line and gives -1.
    EXPECT_EQ(line.read(&byte, 1), -1);
}

TEST_F(SerialComOnPty, otherSideGone_writeFailsAndCloses) {
    line.open();
    ASSERT_TRUE(line.isOpen()) << line.lastError();
    pty.closeMaster();
    EXPECT_EQ(line.write("\x02M+\x03", 4), -1);
    EXPECT_FALSE(line.isOpen());
    EXPECT_NE(line.lastError().find("could not write to " + pty.slavePath()), std::string::npos)
        << line.lastError();
}

TEST(SerialCom, closedLine_failsEveryTransferWithoutWaiting) {
    SerialCom line;
    char byte;
    EXPECT_FALSE(line.isOpen());
    EXPECT_EQ(line.write("M", 1), -1);
    EXPECT_EQ(line.read(&byte, 1), -1);
    // The wait is asked for 60 s but has to give up at once. The 5 s limit leaves room for a slow
    // machine and still tells the two apart.
    const auto start = Clock::now();
    EXPECT_FALSE(line.waitForData(60000));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    line.close(); // harmless when closed
}

// `name` becomes part of the test's name, so it may hold only letters, digits and underscores and
// must be unique in the table. `mentions` need only occur somewhere in the error text.
struct FailureCase {
    const char* name;
    std::string port;
    int baud;
    std::string mentions;
};

class SerialComFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SerialComFailure, open_staysClosedAndSaysWhy) {
    SerialCom line;
    line.setPortName(GetParam().port);
    line.setBaudRate(GetParam().baud);
    line.open();
    EXPECT_FALSE(line.isOpen());
    EXPECT_NE(line.lastError().find(GetParam().mentions), std::string::npos) << line.lastError();
}

// The two bad rates use /dev/null, which is no terminal either, and still expect the message about
// the rate: that complaint has to win over the one about the device.
INSTANTIATE_TEST_SUITE_P(
    Table, SerialComFailure,
    ::testing::Values(
        FailureCase{"missingDevice", "/dev/no-such-scanner-line", 115200,
                    "/dev/no-such-scanner-line: No such file or directory"},
        FailureCase{"notATerminal", "/dev/null", 115200, "/dev/null"},
        FailureCase{"unsupportedBaud", "/dev/null", 12345, "unsupported baud rate 12345"},
        FailureCase{"zeroBaud", "/dev/null", 0, "unsupported baud rate 0"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
