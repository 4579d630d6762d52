/*
 * Sends real datagrams between loopback sockets to pin down what the socket and the connection
 * return. Sockets bind to port 0, so the system picks a free port and localPort() tells the other
 * side where to send. Reads give a byte count, 0 when nothing is waiting and -1 once closed. Waits
 * are bounded, so a lost datagram fails the test instead of hanging it.
 */
#include "devices/link/UdpConnection.h"
#include "devices/link/UdpSocket.h"

#include <gtest/gtest.h>

#include <string>

using devices::link::UdpSocket;

namespace {

TEST(UdpSocket, datagramArrivesWithItsSender) {
    // The two ends get different loopback addresses, so reporting the receiver's own address as
    // the sender would be noticed.
    UdpSocket host, station;
    ASSERT_TRUE(host.bind("127.0.0.1", 0)) << host.lastError();
    ASSERT_TRUE(station.bind("127.0.0.2", 0)) << station.lastError();
    // The escape ends at "s", which is no hex digit, so this is the byte 0x05 followed by six
    // letters, 7 bytes in all.
    const std::string command = "\x05status";
    ASSERT_EQ(host.sendTo(command.data(), static_cast<int>(command.size()), "127.0.0.2", station.localPort()),
              static_cast<int>(command.size()));

    ASSERT_TRUE(station.waitForData(2000));
    char buffer[64];
    std::string sender;
    std::uint16_t senderPort = 0;
    const int got = station.receiveFrom(buffer, sizeof buffer, &sender, &senderPort);
    ASSERT_EQ(got, static_cast<int>(command.size()));
    // The received bytes carry no terminating zero, so the length has to be passed.
    EXPECT_EQ(std::string(buffer, got), command);
    // The sender is what a link checks before it obeys a datagram.
    EXPECT_EQ(sender, "127.0.0.1");
    EXPECT_EQ(senderPort, host.localPort());

    EXPECT_EQ(station.receiveFrom(buffer, sizeof buffer), 0) << "nothing more waiting";
    EXPECT_FALSE(station.waitForData(20));
}

TEST(UdpSocket, datagramLargerThanTheBufferIsReportedWhole) {
    UdpSocket a, b;
    ASSERT_TRUE(a.bind("127.0.0.1", 0));
    ASSERT_TRUE(b.bind("127.0.0.1", 0));
    const std::string big(500, 'x');
    ASSERT_EQ(a.sendTo(big.data(), static_cast<int>(big.size()), "127.0.0.1", b.localPort()), 500);
    ASSERT_TRUE(b.waitForData(2000));
    char small[82];
    // The result is the datagram's full length, not the number of bytes stored. A caller must
    // compare it with its buffer size before using it as a length: here 500 against 82.
    EXPECT_EQ(b.receiveFrom(small, sizeof small), 500) << "more than the buffer: cut, and the caller drops it";
    EXPECT_EQ(b.receiveFrom(small, sizeof small), 0) << "the cut datagram is gone";
}

TEST(UdpSocket, badAddressesAreRefusedWithAReason) {
    UdpSocket socket;
    EXPECT_FALSE(socket.bind("not-an-address", 0));
    EXPECT_NE(socket.lastError().find("not-an-address"), std::string::npos);
    EXPECT_FALSE(socket.isOpen());
    // A failed bind leaves the object usable, so the same socket can be bound again.
    ASSERT_TRUE(socket.bind("", 0)) << "empty: every local address";
    EXPECT_GT(socket.localPort(), 0);
    // 300 does not fit an address octet, so the send fails with -1.
    EXPECT_EQ(socket.sendTo("x", 1, "300.1.1.1", 9), -1);
    socket.close();
    char buffer[4];
    EXPECT_EQ(socket.receiveFrom(buffer, sizeof buffer), -1) << "closed";
}

// The byte link of a scanner that sends datagrams: one datagram a read, an oversized one dropped
// whole rather than read in part, answers to whoever spoke last.
TEST(UdpConnection, readsOneDatagramAtATimeAndDropsOneTooLargeForTheReader) {
    devices::link::UdpConnection link;
    link.setLocalAddress("127.0.0.1");
    link.setPort(0);
    link.open();
    ASSERT_TRUE(link.isOpen()) << link.lastError();
    char buffer[100];
    // The link learns its peer from received datagrams, so a write before the first one sends
    // nothing and returns 0, not an error.
    EXPECT_EQ(link.write("?", 1), 0) << "nobody to answer yet";
    UdpSocket scanner;
    ASSERT_TRUE(scanner.bind("127.0.0.1", 0));
    const std::string big(300, 'x');
    // The oversized datagram goes first, to show that dropping it leaves those queued behind it
    // intact.
    for (const std::string& d : {big, std::string("part 0"), std::string("part 1")})
        ASSERT_EQ(scanner.sendTo(d.data(), static_cast<int>(d.size()), "127.0.0.1", link.localPort()),
                  static_cast<int>(d.size()));
    ASSERT_TRUE(link.waitForData(2000));
    // A 0 here does not mean the queue is empty: the next read still delivers "part 0".
    EXPECT_EQ(link.read(buffer, sizeof buffer), 0) << "300 bytes do not fit: dropped";
    ASSERT_EQ(link.read(buffer, sizeof buffer), 6);
    EXPECT_EQ(std::string(buffer, 6), "part 0");
    ASSERT_EQ(link.read(buffer, sizeof buffer), 6);
    EXPECT_EQ(std::string(buffer, 6), "part 1");
    EXPECT_EQ(link.read(buffer, sizeof buffer), 0) << "nothing more waiting";

    // The datagrams read above have made the scanner the peer, so the same call that gave 0 before
    // now sends all 3 bytes.
    ASSERT_EQ(link.write("ack", 3), 3);
    ASSERT_TRUE(scanner.waitForData(2000));
    EXPECT_EQ(scanner.receiveFrom(buffer, sizeof buffer), 3);
    link.close();
    EXPECT_EQ(link.read(buffer, sizeof buffer), -1) << "closed";
}

} // namespace
