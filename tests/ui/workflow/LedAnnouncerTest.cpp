/*
 * Checks what the lane's display is told at each stage of a measurement, and the queue of timed
 * steps that spaces those messages. LedAnnouncer works through DelayedSteps, and the recording
 * board keeps each call as a line of text. The message tests speak, wait until the queue is idle
 * and compare the whole list, so order counts as much as wording. The waiting goes through
 * qWaitFor() to keep the event loop turning for the delayed steps.
 */
#include "devices/led/RecordingLedBoard.h"
#include "ui/workflow/DelayedSteps.h"
#include "ui/workflow/LedAnnouncer.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

using devices::LedBoard;
using devices::RecordingLedBoard;
using ui::workflow::DelayedSteps;
using ui::workflow::LedAnnouncer;

QString u(const char* s) {
    return QString::fromUtf8(s);
}

struct Board {
    explicit Board(LedBoard::Kind kind) : board(kind), led(&board, steps) {}
    bool settle() {
        return QTest::qWaitFor([this] { return steps.idle(); }, 3000);
    }
    // The order of these members matters: led is given the board and the queue, so both must be
    // built before it and destroyed after it.
    RecordingLedBoard board;
    DelayedSteps steps;
    LedAnnouncer led;
};

TEST(LedAnnouncer, serialBoard_messagesAreClearLine1PauseLine2_inOrder) {
    Board b(LedBoard::Kind::Serial);
    b.led.measurementStarted(u("京A12345"));
    b.led.result(u("整车长:4500mm,宽:1700mm,高:1524mm."), u("测量结果:合格"));
    // Queued, not blocking: only the first line is out right away.
    EXPECT_EQ(b.board.calls(), QStringList({u("clear"), u("line1:号牌京A12345")}));
    ASSERT_TRUE(b.settle());
    EXPECT_EQ(b.board.calls(),
              QStringList({u("clear"), u("line1:号牌京A12345"), u("line2:请注意控制车速!"),
                           u("clear"), u("line1:测量结果:合格"),
                           u("line2:整车长:4500mm,宽:1700mm,高:1524mm.")}));
}

TEST(LedAnnouncer, eachBoardKind_showsItsOwnForm) {
    struct Case {
        LedBoard::Kind kind;
        std::function<void(LedAnnouncer&)> say;
        QStringList calls;
    };
    // An Sdk board gets a whole message in one text() call with line breaks inside; a serial board
    // needs a clear and one call per line. Kind::None must record nothing, yet its queue must
    // still become idle.
    const Case cases[] = {
        {LedBoard::Kind::Sdk, [](LedAnnouncer& l) { l.measurementStarted(u("京A1")); },
         {u("text(16,1):\n请控制车速!")}},
        {LedBoard::Kind::Sdk, [](LedAnnouncer& l) { l.overSpeed(); }, {u("text(12,1):超过限定车速")}},
        {LedBoard::Kind::Sdk, [](LedAnnouncer& l) { l.nextVehicle(u("京A1")); },
         {u("text(12,1):\n请在停车线前停车\n等待测量指令")}},
        {LedBoard::Kind::Serial, [](LedAnnouncer& l) { l.overSpeed(); },
         {u("clear"), u("line1:  测量不成功:  "), u("line2:超过限定车速")}},
        {LedBoard::Kind::Serial, [](LedAnnouncer& l) { l.nextVehicle(u("京A1")); },
         {u("clear"), u("line1:号牌京A1"), u("line2(long):测量即将开始,请等待测量指令")}},
        {LedBoard::Kind::None, [](LedAnnouncer& l) { l.overSpeed(); }, {}},
    };
    for (const Case& c : cases) {
        Board b(c.kind);
        c.say(b.led);
        ASSERT_TRUE(b.settle());
        EXPECT_EQ(b.board.calls(), c.calls);
    }
}

TEST(LedAnnouncer, greetingAndFarewell) {
    Board sdk(LedBoard::Kind::Sdk);
    EXPECT_TRUE(sdk.led.greet());
    sdk.led.farewell([](int) {});
    EXPECT_EQ(sdk.board.calls(),
              QStringList({u("text(12,0):车辆外廓尺寸自动测量系统\n欢迎使用！"), u("close")}));

    Board serial(LedBoard::Kind::Serial);
    QList<int> pauses;
    // The pause is passed in as a function, so the test notes the lengths without sleeping. The
    // calls are compared without settle(), so farewell() has to finish its work before it returns.
    serial.led.farewell([&pauses](int ms) { pauses << ms; });
    EXPECT_EQ(serial.board.calls(), QStringList({u("clear"), u("line1:车辆尺寸测量系统"),
                                                 u("line2:   欢迎您！  ")}));
    EXPECT_EQ(pauses, QList<int>({100, 300}));
}

TEST(LedAnnouncer, resultLine_verdictOnlyWhenAskedAndStandardsEntered) {
    // The third argument chooses between the two verdicts, but only when the first two are both
    // true; otherwise the bare heading is shown.
    EXPECT_EQ(ui::workflow::resultLine(false, true, true), u("  测量结果:  "));
    EXPECT_EQ(ui::workflow::resultLine(true, false, true), u("  测量结果:  "));
    EXPECT_EQ(ui::workflow::resultLine(true, true, true), u("测量结果:合格"));
    EXPECT_EQ(ui::workflow::resultLine(true, true, false), u("测量结果:不合格"));
}

TEST(DelayedSteps, stepsQueuedDuringAPauseRunAfterIt) {
    DelayedSteps steps;
    QStringList order;
    steps.then(0, [&] { order << "a"; });
    steps.then(50, [&] { order << "b"; });
    steps.then(0, [&] { order << "c"; });
    // "a" had no delay and an empty queue, so it ran inside then(). "c" has no delay either but
    // must wait behind "b".
    EXPECT_EQ(order, QStringList({"a"}));
    // Queued while the 50 ms pause before "b" is still running; though 20 ms is shorter, "d" must
    // come last.
    steps.then(20, [&] { order << "d"; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.idle(); }, 2000));
    EXPECT_EQ(order, QStringList({"a", "b", "c", "d"}));
}

} // namespace
