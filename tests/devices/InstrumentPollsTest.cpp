// The window's two polled instruments on a pseudo-terminal: the axle-distance instrument keeps
// every letter with the lane position of its poll, the weighing indicator takes a frame that
// starts a poll's bytes.

#include "devices/instruments/AxleDistancePoll.h"
#include "devices/instruments/WeightPoll.h"
#include "tests/devices/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace devices::instruments;
using engine::AxleEvent;

namespace {

devices::link::PortPathResolver onPty(const fixture::PseudoTerminal& pty) {
    return [path = pty.slavePath()](int) { return path; };
}

// The bytes reach the slave side a moment after the master wrote them.
void settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

TEST(AxleDistancePoll, lettersAmongNoise_areKeptWithThePositionOfTheirPoll) {
    fixture::PseudoTerminal pty;
    ASSERT_TRUE(pty.valid());
    int position = 9000;
    AxleDistancePoll axles(onPty(pty), [&] { return position; });
    ASSERT_TRUE(axles.open(3, 9600));

    pty.send(std::string("xBC\0A?", 6)); // a zero byte among them
    settle();
    axles.poll();
    position = 5990;
    pty.send("B");
    settle();
    axles.poll();
    axles.poll(); // nothing waiting: nothing added

    const std::vector<AxleEvent> expected{{9000, 'B'}, {9000, 'C'}, {9000, 'A'}, {5990, 'B'}};
    EXPECT_EQ(axles.events(), expected);
    axles.clearEvents();
    EXPECT_TRUE(axles.events().empty());
}

TEST(AxleDistancePoll, withoutPortOrAfterTheLineVanished_pollsReadNothing) {
    AxleDistancePoll unopened([](int) { return std::string("/nonexistent/tty"); }, [] { return 1; });
    EXPECT_FALSE(unopened.open(3, 9600));
    unopened.poll();
    EXPECT_TRUE(unopened.events().empty());

    fixture::PseudoTerminal pty;
    AxleDistancePoll axles(onPty(pty), [] { return 1; });
    ASSERT_TRUE(axles.open(3, 9600));
    pty.closeMaster();
    settle();
    for (int i = 0; i < 3; ++i)
        axles.poll();
    EXPECT_TRUE(axles.events().empty());
}

// The indicator's line goes away (cable pulled, USB adapter gone): polls read nothing, the
// port ends closed, and the weight decoded before stays the last one known.
TEST(WeightPoll, lineVanishingAfterAWeight_closesThePortAndKeepsThatWeight) {
    fixture::PseudoTerminal pty;
    ASSERT_TRUE(pty.valid());
    WeightPoll scale(onPty(pty));
    ASSERT_TRUE(scale.open(5, 4800));
    ASSERT_TRUE(pty.send("\x02+0123450\x03"));
    settle();
    scale.poll();
    ASSERT_EQ(scale.weight(), std::optional<int>(12345));
    pty.closeMaster();
    settle();
    for (int i = 0; i < 3; ++i)
        scale.poll();
    EXPECT_FALSE(scale.isOpen());
    EXPECT_EQ(scale.weight(), std::optional<int>(12345));
}

TEST(WeightPoll, framesAtAPollsStartAreTaken_othersDropped) {
    fixture::PseudoTerminal pty;
    ASSERT_TRUE(pty.valid());
    WeightPoll scale(onPty(pty));
    ASSERT_TRUE(scale.open(5, 4800));
    struct Case {
        std::string bytes;
        std::optional<int> weight; // what the scale shows after the poll
    };
    const Case cases[] = {
        {"\x02+0123450\x03", 12345},
        {"\x02-0001000\x03", 12345},   // a sign other than "+": ignored
        {"\x02+01:3450\x03", 12345},   // a non-digit weight digit: refused
        {"x\x02+0099990\x03", 12345},  // the frame does not start the poll's bytes
        {"\x02+015400", 15400},        // no tail needed
    };
    for (const Case& c : cases) {
        pty.send(c.bytes);
        settle();
        scale.poll();
        EXPECT_EQ(scale.weight(), c.weight) << c.bytes;
    }
}

} // namespace
