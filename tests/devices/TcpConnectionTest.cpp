/*
 * Runs the TCP link against a listener on the loopback address, with the test holding the other
 * end as a plain descriptor. Address and port are set before open, and the outcome is read from
 * isOpen and lastError. A read or write gives 0 both when nothing can move now and when the socket
 * is closed, so isOpen is needed to tell the two apart. Calls that must not block are either timed
 * or repeated until they stop making progress.
 */
#include "devices/link/TcpConnection.h"

#include "LoopbackPeer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <vector>

using TcpSocket = devices::link::TcpConnection;
using fixture::LoopbackPort;

namespace {

using Clock = std::chrono::steady_clock;
// Far above the 200 ms connect time-out and far below the 60 s wait used here, so a slow machine
// passes and a call that really blocks fails.
constexpr auto kGenerousBound = std::chrono::seconds(5);

// The address and port as they must appear in lastError.
std::string endpoint(const LoopbackPort& port) {
    return "127.0.0.1:" + std::to_string(port.port());
}

// Reads until `count` bytes arrived or the socket had nothing for a while.
std::string readFromSocket(TcpSocket& socket, std::size_t count) {
    std::string bytes;
    char chunk[4096];
    // TCP may deliver one send in several pieces, so reading goes on until enough bytes are there,
    // a wait runs out or the connection ends.
    while (bytes.size() < count && socket.waitForData(fixture::kPeerWaitMs)) {
        const int n = socket.read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return bytes;
}

class TcpSocketConnected : public ::testing::Test {
protected:
    void SetUp() override {
        socket.setAddress("127.0.0.1");
        socket.setPort(server.port());
        socket.open();
        ASSERT_TRUE(socket.isOpen()) << socket.lastError();
        // Accepting after open works in one thread, because the system completes the connection in
        // the listener's queue before anyone accepts it.
        peer = server.accept();
        ASSERT_GE(peer, 0);
    }
    void TearDown() override {
        if (peer >= 0)
            ::close(peer);
    }
    void closePeer() {
        ::close(peer);
        // Marks the descriptor as closed, so that TearDown does not close the number again after
        // it may have been given to something else.
        peer = -1;
    }

    LoopbackPort server{true};
    TcpSocket socket;
    int peer = -1;
};

TEST_F(TcpSocketConnected, bytes_travelBothWays) {
    const std::string command = "\x02" "M+\x03";
    EXPECT_EQ(socket.write(command.data(), static_cast<int>(command.size())), 4);
    EXPECT_EQ(fixture::receiveSome(peer), command);

    const std::string telegram = "\x02" "        17   1  1500 \x03";
    ASSERT_EQ(::send(peer, telegram.data(), telegram.size(), 0),
              static_cast<ssize_t>(telegram.size()));
    EXPECT_EQ(readFromSocket(socket, telegram.size()), telegram);
    EXPECT_TRUE(socket.isOpen());
}

TEST_F(TcpSocketConnected, nothingWaiting_readsZeroWithoutWaiting) {
    char byte;
    EXPECT_FALSE(socket.waitForData(0));
    EXPECT_EQ(socket.read(&byte, 1), 0);
    // A zero-length receive gives 0 just as a closing peer does; it must not be taken for the end,
    // which the next check shows.
    EXPECT_EQ(socket.read(&byte, 0), 0);
    EXPECT_TRUE(socket.isOpen());
}

TEST_F(TcpSocketConnected, peerCloses_readGivesZeroAndCloses) {
    closePeer();
    // The end of the stream makes the socket readable, so the wait succeeds and the read that
    // follows finds the end and closes.
    EXPECT_TRUE(socket.waitForData(fixture::kPeerWaitMs));
    char byte;
    EXPECT_EQ(socket.read(&byte, 1), 0);
    EXPECT_FALSE(socket.isOpen());
    EXPECT_NE(socket.lastError().find(endpoint(server)), std::string::npos) << socket.lastError();
    // Later calls on the closed socket report nothing, as the scanner's link does.
    EXPECT_EQ(socket.read(&byte, 1), 0);
    EXPECT_EQ(socket.write("M", 1), 0);
    EXPECT_FALSE(socket.waitForData(0));
}

// A peer that vanished makes a send fail with an error, and never with a signal that would
// end the program.
TEST_F(TcpSocketConnected, writeToVanishedPeer_failsAndCloses) {
    closePeer();
    int result = 0;
    // The first write after the peer closed can still succeed, since the system only buffers it;
    // the failure shows once the reset has arrived. A write on an already closed socket gives 0,
    // so the -1 has to come from the very write that finds the failure.
    for (int attempt = 0; attempt < 50 && result >= 0; ++attempt) {
        result = socket.write("\x02M+\x03", 4);
        socket.waitForData(100); // lets the peer's reset arrive
    }
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(socket.isOpen());
    EXPECT_NE(socket.lastError().find(endpoint(server)), std::string::npos) << socket.lastError();
}

// The send buffer filling up must give 0 ("nothing now"), never block the scanner thread.
TEST_F(TcpSocketConnected, fullSendBuffer_writesZeroInsteadOfBlocking) {
    const std::vector<char> block(64 * 1024, 'x');
    int result = 1;
    // The peer never reads, so the buffers on both sides fill up. Partial writes are positive and
    // keep the loop going; 4096 blocks of 64 KiB, 256 MiB in all, bound it.
    for (int attempt = 0; attempt < 4096 && result > 0; ++attempt)
        result = socket.write(block.data(), static_cast<int>(block.size()));
    EXPECT_EQ(result, 0);
    // Still open, so this 0 means "try again later" and not a lost connection.
    EXPECT_TRUE(socket.isOpen());
}

TEST_F(TcpSocketConnected, openAgain_replacesTheConnection) {
    socket.open();
    ASSERT_TRUE(socket.isOpen()) << socket.lastError();
    // The first connection was already accepted in SetUp, so this accept yields the new one. The
    // fixture does not know it, so the test closes it itself.
    const int second = server.accept();
    ASSERT_GE(second, 0);
    // The first connection was closed by the second open.
    EXPECT_EQ(fixture::receiveSome(peer), "");
    EXPECT_EQ(socket.write("A", 1), 1);
    EXPECT_EQ(fixture::receiveSome(second), "A");
    ::close(second);
}

TEST(TcpSocket, refusedConnection_staysClosedAndSaysWhy) {
    const LoopbackPort nobodyListens{false};
    TcpSocket socket;
    socket.setAddress("127.0.0.1");
    socket.setPort(nobodyListens.port());
    const auto start = Clock::now();
    socket.open();
    EXPECT_LT(Clock::now() - start, kGenerousBound);
    EXPECT_FALSE(socket.isOpen());
    EXPECT_NE(socket.lastError().find("could not connect to " + endpoint(nobodyListens)),
              std::string::npos)
        << socket.lastError();
    // Compares with the system's own wording for the error, so the text is not fixed here.
    EXPECT_NE(socket.lastError().find(std::strerror(ECONNREFUSED)), std::string::npos)
        << socket.lastError();
}

// A listener whose queue is full ignores new connection requests, so the connect neither
// succeeds nor fails: only the time-out ends it.
TEST(TcpSocket, unansweredConnect_endsAfterTheTimeout) {
    const LoopbackPort busy{true, 0};
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, because the connects that find the queue full would otherwise hang the
        // test itself. None of them is accepted, and they stay open until the checks are done, so
        // the queue stays full.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(busy.port());
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(fd);
    }
    TcpSocket socket;
    socket.setAddress("127.0.0.1");
    socket.setPort(busy.port());
    socket.setConnectTimeout(200);
    const auto start = Clock::now();
    socket.open();
    EXPECT_LT(Clock::now() - start, kGenerousBound);
    EXPECT_FALSE(socket.isOpen());
    EXPECT_NE(socket.lastError().find(endpoint(busy) + " within 200 ms"), std::string::npos)
        << socket.lastError();
    for (int fd : fillers)
        ::close(fd);
}

class InvalidAddress : public ::testing::TestWithParam<const char*> {};

// The text is not checked beyond the conversion: it becomes the all-ones address, which the
// system refuses to connect to without sending anything.
TEST_P(InvalidAddress, text_givesAllOnesAddressAndNoConnection) {
    TcpSocket socket;
    // The conversion happens here already: the error quotes the text given, before any open.
    socket.setAddress(GetParam());
    EXPECT_NE(socket.lastError().find(std::string("'") + GetParam() + "'"), std::string::npos)
        << socket.lastError();
    socket.setPort(9008);
    socket.open();
    EXPECT_FALSE(socket.isOpen());
    // The failed open replaces that error with one naming the converted address and the port.
    EXPECT_NE(socket.lastError().find("255.255.255.255:9008"), std::string::npos)
        << socket.lastError();
}

INSTANTIATE_TEST_SUITE_P(Table, InvalidAddress,
                         ::testing::Values("300.1.2.3", "", "scanner-left", "192.168.1",
                                           "10.0.0.1 "));

TEST(TcpSocket, neverOpened_reportsNothingAndDoesNotWait) {
    TcpSocket socket;
    char byte;
    EXPECT_FALSE(socket.isOpen());
    // A socket never opened gives 0 here, where a closed serial line gives -1.
    EXPECT_EQ(socket.write("M", 1), 0);
    EXPECT_EQ(socket.read(&byte, 1), 0);
    const auto start = Clock::now();
    EXPECT_FALSE(socket.waitForData(60000));
    EXPECT_LT(Clock::now() - start, kGenerousBound);
    socket.close(); // harmless when closed
    EXPECT_FALSE(socket.isOpen());
}

} // namespace
