// The window's two polled instruments on a pseudo-terminal: the axle-distance instrument keeps
// every letter with the lane position of its poll, the weighing indicator takes a frame that
// starts a poll's bytes.

#include "devices/instruments/AxleDistancePoll.h"
#include "devices/instruments/WeightPoll.h"
#include "tests/devices/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <chrono>
#include <memory>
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
    QStringList lost;
    QObject::connect(&axles, &AxleDistancePoll::lineLost, [&](const QString& t) { lost << t; });
    ASSERT_TRUE(axles.open(3, 9600));
    pty.closeMaster();
    settle();
    for (int i = 0; i < 3; ++i)
        axles.poll();
    EXPECT_TRUE(axles.events().empty());
    EXPECT_TRUE(axles.isLineLost());
    EXPECT_EQ(lost, QStringList{QStringLiteral("轴距仪串口连接中断，正在重新连接…")}) << "told once, naming it";
}

// The indicator's line goes away (cable pulled, USB adapter gone): the port ends closed, the
// weight decoded before is forgotten (no stale live weight) and the status line is told; once
// the device is there again the port is reopened by itself and weights come again.
TEST(WeightPoll, lineVanishingAndReturning_blanksTheWeightAndReopensThePort) {
    auto pty = std::make_unique<fixture::PseudoTerminal>();
    ASSERT_TRUE(pty->valid());
    auto path = std::make_shared<std::string>(pty->slavePath());
    WeightPoll scale([path](int) { return *path; });
    QStringList lost, back;
    QObject::connect(&scale, &WeightPoll::lineLost, [&](const QString& t) { lost << t; });
    QObject::connect(&scale, &WeightPoll::lineBack, [&](const QString& t) { back << t; });
    ASSERT_TRUE(scale.open(5, 4800));
    scale.start();
    ASSERT_TRUE(pty->send("\x02+0123450\x03"));
    settle();
    scale.poll();
    ASSERT_EQ(scale.weight(), std::optional<int>(12345));

    pty->closeMaster();
    settle();
    for (int i = 0; i < 3; ++i)
        scale.poll();
    EXPECT_FALSE(scale.isOpen());
    EXPECT_TRUE(scale.isLineLost());
    EXPECT_EQ(scale.weight(), std::nullopt) << "a weight from a line that is gone is not live";
    ASSERT_EQ(lost, QStringList{QStringLiteral("称重仪表串口连接中断，正在重新连接…")});
    EXPECT_TRUE(back.isEmpty());

    // The device comes back (here on a new pseudo-terminal the port's setting names).
    pty = std::make_unique<fixture::PseudoTerminal>();
    ASSERT_TRUE(pty->valid());
    *path = pty->slavePath();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!scale.isOpen() && std::chrono::steady_clock::now() < until) {
        scale.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(scale.isOpen()) << "reopened within the first pauses";
    EXPECT_EQ(back, QStringList{QStringLiteral("称重仪表串口已恢复连接")});
    ASSERT_TRUE(pty->send("\x02+0054320\x03"));
    settle();
    scale.poll();
    EXPECT_EQ(scale.weight(), std::optional<int>(5432));
    EXPECT_EQ(lost.size(), 1);
}

// An indicator that stops sending while its port stays open has vanished too.
TEST(WeightPoll, silentIndicator_isReportedAfterItsBound) {
    fixture::PseudoTerminal pty;
    ASSERT_TRUE(pty.valid());
    WeightPoll scale(onPty(pty));
    QStringList lost;
    QObject::connect(&scale, &WeightPoll::lineLost, [&](const QString& t) { lost << t; });
    ASSERT_TRUE(scale.open(5, 4800));
    scale.start();
    ASSERT_TRUE(pty.send("\x02+0011110\x03"));
    settle();
    scale.poll();
    ASSERT_EQ(scale.weight(), std::optional<int>(1111));
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<int>(WeightPoll::kSilenceSeconds * 1000) - 500);
    while (std::chrono::steady_clock::now() < until) {
        scale.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(lost.isEmpty()) << "still within its bound";
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    scale.poll();
    EXPECT_EQ(lost.size(), 1);
    EXPECT_EQ(scale.weight(), std::nullopt);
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
