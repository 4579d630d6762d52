#include "devices/rod4/AsciiRemoteProtocol.h"

#include "FakeConnection.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using devices::rod4::AsciiRemoteProtocol;
using namespace std::string_literals;

namespace {

std::string framed(const std::string& text) { return "\x02" + text + "\x03"; }

class AsciiRemoteProtocolTest : public ::testing::Test {
protected:
    void SetUp() override { protocol.setConnection(&connection); }

    // What successive readTelegram calls give: the telegram, or nullopt for false.
    std::vector<std::optional<std::string>> readTimes(int calls) {
        std::vector<std::optional<std::string>> results;
        for (int i = 0; i < calls; ++i) {
            std::string t;
            results.push_back(protocol.readTelegram(t) ? std::optional(t) : std::nullopt);
        }
        return results;
    }

    fixture::FakeConnection connection;
    AsciiRemoteProtocol protocol;
};

// The unit's start sequence puts exactly these bytes on the line.
TEST_F(AsciiRemoteProtocolTest, startSequence_writesTheExactCommandBytes) {
    std::string expected = framed("M-");
    EXPECT_TRUE(protocol.sendMeasurement(false));
    for (int n = 1; n <= 12; ++n) {
        EXPECT_TRUE(protocol.clearSegment(n));
        expected += framed("DS " + std::to_string(n));
    }
    EXPECT_TRUE(protocol.defineSegment(1, 265, 510, 0, 0));
    EXPECT_TRUE(protocol.sendMeasurement(true));
    expected += framed("CS 1 265 510 0 0") + framed("M+");
    EXPECT_EQ(connection.written(), expected);
    // Commands never wait for or consume an answer.
    EXPECT_EQ(connection.readCalls(), 0);
}

TEST_F(AsciiRemoteProtocolTest, argumentsOutOfRange_writeNothing) {
    EXPECT_FALSE(protocol.clearSegment(0));
    EXPECT_FALSE(protocol.clearSegment(13));
    EXPECT_FALSE(protocol.defineSegment(1, 300, 300, 0, 0));
    EXPECT_FALSE(protocol.defineSegment(1, 0, 529, 0, 0));
    EXPECT_EQ(connection.written(), "");
}

TEST_F(AsciiRemoteProtocolTest, shortWrite_reportsFalse) {
    connection.limitWrites(3);
    EXPECT_FALSE(protocol.sendMeasurement(true));
    EXPECT_FALSE(protocol.defineSegment(1, 265, 510, 0, 0));
    EXPECT_EQ(connection.written(), "\x02M+" "\x02" "CS");
}

TEST_F(AsciiRemoteProtocolTest, failedWrite_reportsFalse) {
    connection.failNextWrite();
    EXPECT_FALSE(protocol.clearSegment(1));
}

TEST_F(AsciiRemoteProtocolTest, closedConnection_commandsReportFalse) {
    connection.close();
    EXPECT_FALSE(protocol.sendMeasurement(false));
    EXPECT_EQ(connection.written(), "");
}

TEST(AsciiRemoteProtocol, withoutConnection_everythingReportsFalse) {
    AsciiRemoteProtocol protocol;
    std::string t = "untouched";
    EXPECT_FALSE(protocol.sendMeasurement(true));
    EXPECT_FALSE(protocol.clearSegment(1));
    EXPECT_FALSE(protocol.defineSegment(1, 265, 510, 0, 0));
    EXPECT_FALSE(protocol.readTelegram(t));
    EXPECT_EQ(t, "untouched");
}

struct ReadCase {
    const char* name;
    std::vector<std::string> chunks;                  // one per read() call
    std::vector<std::optional<std::string>> results; // of successive readTelegram calls
};

class ReadTelegram : public AsciiRemoteProtocolTest,
                     public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTelegram, chunks_giveTheTelegramsCallByCall) {
    for (const std::string& chunk : GetParam().chunks)
        connection.queueRead(chunk);
    EXPECT_EQ(readTimes(static_cast<int>(GetParam().results.size())), GetParam().results);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadTelegram,
    ::testing::Values(
        ReadCase{"nothingWaiting", {}, {std::nullopt}},
        ReadCase{"whole", {framed("M+")}, {"M+", std::nullopt}},
        // Bytes keep coming, so one call assembles the telegram.
        ReadCase{"splitOverReads", {"\x02" "12", "34", "5\x03"}, {"12345", std::nullopt}},
        // A lone byte is not looked at; the next call goes on with it.
        ReadCase{"loneStxFirst", {"\x02", "AB\x03"}, {std::nullopt, "AB"}},
        // The second telegram comes out of the buffer although the next read gives nothing.
        ReadCase{"twoInOneRead", {framed("A") + framed("B")}, {"A", "B", std::nullopt}},
        ReadCase{"answersOfTheStartSequence",
                 {framed("M-") + framed("DS 1"), framed("CS 1 265 510 0 0") + "\x02" "M", "+\x03"},
                 {"M-", "DS 1", "CS 1 265 510 0 0", "M+", std::nullopt}},
        ReadCase{"garbageFirst", {"\x00\xff junk\x03"s + framed("OK")}, {"OK"}},
        ReadCase{"emptyTelegram", {framed("")}, {""}}),
    [](const auto& info) { return std::string(info.param.name); });

// A telegram whose rest is not there yet must not keep the caller waiting: the call gives up
// after the read that brought nothing, and a later call completes it.
TEST_F(AsciiRemoteProtocolTest, incompleteTelegram_returnsFalseAtOnceAndCompletesLater) {
    connection.queueRead("\x02" "12 3");
    std::string t;
    EXPECT_FALSE(protocol.readTelegram(t));
    EXPECT_EQ(connection.readCalls(), 2);
    EXPECT_EQ(protocol.buffer().size(), 5u);
    EXPECT_FALSE(protocol.readTelegram(t));
    connection.queueRead("4\x03");
    ASSERT_TRUE(protocol.readTelegram(t));
    EXPECT_EQ(t, "12 34");
}

TEST_F(AsciiRemoteProtocolTest, readError_reportsFalseAndKeepsWhatIsBuffered) {
    connection.queueRead(framed("A") + framed("B") + "\x02" "C");
    connection.queueReadError();
    std::string t;
    ASSERT_TRUE(protocol.readTelegram(t));
    EXPECT_EQ(t, "A");
    EXPECT_FALSE(protocol.readTelegram(t));
    // The failed connection now reads nothing; the buffered telegram still comes out.
    ASSERT_TRUE(protocol.readTelegram(t));
    EXPECT_EQ(t, "B");
    EXPECT_EQ(protocol.buffer().size(), 2u);
}

TEST_F(AsciiRemoteProtocolTest, readErrorWhileIncomplete_reportsFalseAndKeepsThePart) {
    connection.queueRead("\x02" "12");
    connection.queueReadError();
    connection.queueRead("3\x03");
    std::string t;
    EXPECT_FALSE(protocol.readTelegram(t));
    EXPECT_EQ(connection.readCalls(), 2);
    EXPECT_EQ(protocol.buffer().size(), 3u);
}

// A scanner stream that never ends its telegram cannot block the reader: the stale bytes are
// dropped when the buffer is full, and the next good telegram comes out within a few calls.
TEST_F(AsciiRemoteProtocolTest, endlessTelegram_doesNotBlockALaterOne) {
    const std::string endless = "\x02" + std::string(8000, '5');
    for (std::size_t at = 0; at < endless.size(); at += 1000)
        connection.queueRead(endless.substr(at, 1000));
    connection.queueRead(framed("GOOD"));
    std::vector<std::string> telegrams;
    for (int call = 0; call < 5; ++call) {
        std::string t;
        if (protocol.readTelegram(t))
            telegrams.push_back(t);
    }
    EXPECT_EQ(telegrams, std::vector<std::string>{"GOOD"});
    EXPECT_EQ(connection.pendingChunks(), 0u);
    EXPECT_GE(protocol.buffer().droppedBytes(), endless.size());
}

} // namespace
