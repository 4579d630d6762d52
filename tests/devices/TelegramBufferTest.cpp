#include "devices/rod4/Telegram.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace devices::rod4;
using Result = TelegramBuffer::Result;
using namespace std::string_literals;

namespace {

std::string framed(const std::string& text) { return "\x02" + text + "\x03"; }

// Everything the buffer hands out until it has no telegram left.
std::vector<std::string> drain(TelegramBuffer& buffer) {
    std::vector<std::string> telegrams;
    std::string t;
    while (buffer.extract(t) == Result::Telegram)
        telegrams.push_back(t);
    return telegrams;
}

struct StreamCase {
    const char* name;
    std::vector<std::string> pieces; // appended one after the other, extracting after each
    std::vector<std::string> telegrams;
    std::size_t left; // bytes still buffered at the end
};

class TelegramStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(TelegramStream, pieces_giveTheTelegramsInOrder) {
    TelegramBuffer buffer;
    std::vector<std::string> telegrams;
    for (const std::string& piece : GetParam().pieces) {
        buffer.append(piece);
        for (const std::string& t : drain(buffer))
            telegrams.push_back(t);
    }
    EXPECT_EQ(telegrams, GetParam().telegrams);
    EXPECT_EQ(buffer.size(), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TelegramStream,
    ::testing::Values(
        StreamCase{"one", {framed("M+")}, {"M+"}, 0},
        StreamCase{"empty", {framed("")}, {""}, 0},
        StreamCase{"bytesBeforeStx", {"xy\x03z" + framed("DS 1")}, {"DS 1"}, 0},
        StreamCase{"splitOverThree", {"\x02" "12", "34", "5\x03"}, {"12345"}, 0},
        StreamCase{"twoInOne", {framed("A") + framed("BC")}, {"A", "BC"}, 0},
        StreamCase{"secondSplit", {framed("A") + "\x02" "B", "C\x03"}, {"A", "BC"}, 0},
        StreamCase{"stxWithoutEtx", {"\x02" "ABC"}, {}, 4},
        StreamCase{"garbageOnly", {"garbage"}, {}, 0},
        StreamCase{"goodAfterGarbage", {"\x7f\x00junk\x03"s, framed("OK")}, {"OK"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct ShortCase {
    const char* name;
    std::string bytes;
    std::size_t left;
};

class TelegramBufferShort : public ::testing::TestWithParam<ShortCase> {};

// The scanner's own extractor needs two bytes before it looks at them at all.
TEST_P(TelegramBufferShort, fewerThanTwoBytes_giveNothing) {
    TelegramBuffer buffer;
    buffer.append(GetParam().bytes);
    std::string t = "untouched";
    EXPECT_EQ(buffer.extract(t), Result::Nothing);
    EXPECT_EQ(t, "untouched");
    EXPECT_EQ(buffer.size(), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(Table, TelegramBufferShort,
                         ::testing::Values(ShortCase{"emptyBuffer", "", 0},
                                           ShortCase{"loneStx", "\x02", 1},
                                           ShortCase{"loneEtx", "\x03", 1},
                                           ShortCase{"garbageThenStx", "abc\x02", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TelegramBuffer, stxWithoutEtx_staysBufferedUnchanged) {
    TelegramBuffer buffer;
    buffer.append("\x02" "12 34");
    std::string t;
    EXPECT_EQ(buffer.extract(t), Result::Incomplete);
    EXPECT_EQ(buffer.extract(t), Result::Incomplete);
    EXPECT_EQ(buffer.size(), 6u);
    buffer.append("\x03");
    EXPECT_EQ(buffer.extract(t), Result::Telegram);
    EXPECT_EQ(t, "12 34");
}

TEST(TelegramBuffer, droppedBytes_countWhatCouldNotBeATelegram) {
    TelegramBuffer buffer;
    buffer.append("abc" + framed("X") + "de");
    EXPECT_EQ(drain(buffer), std::vector<std::string>{"X"});
    std::string t;
    EXPECT_EQ(buffer.extract(t), Result::Nothing);
    EXPECT_EQ(buffer.droppedBytes(), 5u);
}

TEST(TelegramBuffer, freeSpaceAndCommit_takeBytesAsARead) {
    TelegramBuffer buffer;
    EXPECT_EQ(buffer.freeSpace().size(), kReceiveBufferBytes);
    const std::string bytes = framed("M-");
    std::memcpy(buffer.freeSpace().data(), bytes.data(), bytes.size());
    buffer.commit(bytes.size());
    EXPECT_EQ(buffer.freeSpace().size(), kReceiveBufferBytes - bytes.size());
    EXPECT_EQ(drain(buffer), std::vector<std::string>{"M-"});
    EXPECT_EQ(buffer.freeSpace().size(), kReceiveBufferBytes);
}

// A stream that never ends its telegram must not stall the reader: when the buffer is full the
// stale bytes go, and the next good telegram comes out.
TEST(TelegramBuffer, endlessTelegram_isDroppedAndALaterOneComesOut) {
    TelegramBuffer buffer;
    buffer.append("\x02" + std::string(8000, '7'));
    std::string t;
    EXPECT_NE(buffer.extract(t), Result::Telegram);
    buffer.append(framed("GOOD"));
    EXPECT_EQ(drain(buffer), std::vector<std::string>{"GOOD"});
    EXPECT_GE(buffer.droppedBytes(), 8001u);
}

// The same through freeSpace/commit, as a connection fills the buffer: the extractor itself
// makes room when the buffer is full.
TEST(TelegramBuffer, fullWithoutEtx_extractMakesRoom) {
    TelegramBuffer buffer;
    std::string stream = "\x02" + std::string(kReceiveBufferBytes - 1, '7');
    buffer.append(stream);
    ASSERT_TRUE(buffer.freeSpace().empty());
    std::string t;
    EXPECT_EQ(buffer.extract(t), Result::Incomplete);
    EXPECT_FALSE(buffer.freeSpace().empty());
}

// A telegram start inside the over-long stretch is the only thing worth keeping.
TEST(TelegramBuffer, fullWithoutEtx_keepsALaterTelegramStart) {
    TelegramBuffer buffer;
    buffer.append("\x02" + std::string(kReceiveBufferBytes - 5, '7') + "\x02" "ABC");
    std::string t;
    EXPECT_EQ(buffer.extract(t), Result::Incomplete);
    EXPECT_EQ(buffer.size(), 4u);
    buffer.append("D\x03");
    EXPECT_EQ(drain(buffer), std::vector<std::string>{"ABCD"});
}

// A whole telegram in a full buffer waits for its reader; append takes what fits and no more.
TEST(TelegramBuffer, appendBeyondAFullBuffer_keepsTheWholeTelegram) {
    TelegramBuffer buffer;
    const std::string first(5000, 'a');
    buffer.append(framed(first) + framed(std::string(3000, 'b')));
    EXPECT_EQ(buffer.size(), kReceiveBufferBytes);
    std::string t;
    ASSERT_EQ(buffer.extract(t), Result::Telegram);
    EXPECT_EQ(t.size(), first.size());
    EXPECT_TRUE(t == first);
}

} // namespace
