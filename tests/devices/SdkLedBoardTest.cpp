// The SDK board: the call order and values the window passes, and how each result is used.

#include "devices/led/LedBoardState.h"
#include "devices/led/SdkLedBoard.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using devices::SdkLedBoard;
using devices::led::LedBoardState;
using devices::led::LedTextArea;

QString u(const char* text) { return QString::fromUtf8(text); }

// The board's state with one call's result forced, as a faulty board would answer.
class FaultyBoard : public LedBoardState {
public:
    // An empty optional lets the real result through; a value replaces it.
    std::optional<int> delAllResult, addTextResult, sendResult;
    LedTextArea lastArea;

    int delAllProgram(int screen) override {
        // The base class runs first even when the result is forced, so the call is still recorded
        // in calls().
        const int r = LedBoardState::delAllProgram(screen);
        return delAllResult.value_or(r);
    }
    int addText(int screen, const LedTextArea& area, int program) override {
        // Keeps only the area of the latest call, so after two texts it describes the second.
        lastArea = area;
        const int r = LedBoardState::addText(screen, area, program);
        return addTextResult.value_or(r);
    }
    int sendToScreen(int screen) override {
        const int r = LedBoardState::sendToScreen(screen);
        return sendResult.value_or(r);
    }
};

TEST(SdkLedBoard, text_replacesTheProgramInTheSdksOrderWithTheRecordsValues) {
    FaultyBoard sdk;
    QStringList status;
    SdkLedBoard board(sdk, [&](const QString& text) { status << text; });

    ASSERT_TRUE(board.showBoardText(u("车辆外廓尺寸自动测量系统\n欢迎使用！"), 12, 0));
    ASSERT_TRUE(board.showBoardText(u("\n请控制车速!"), 16, 1));

    // Here the recorded AddText shows screen, size and the last argument of showBoardText, then
    // the text with its line breaks kept, in a single entry.
    const QStringList expected{
        u("CloseScreen(1)"), u("DelAllProgram(1)"), u("AddProgram(1,0,10)"),
        u("AddText(1,12,0):车辆外廓尺寸自动测量系统\n欢迎使用！"), u("SendToScreen(1)"),
        u("CloseScreen(1)"), u("DelAllProgram(1)"), u("AddProgram(1,0,10)"),
        u("AddText(1,16,1):\n请控制车速!"), u("SendToScreen(1)")};
    EXPECT_EQ(sdk.calls(), expected);
    // Index 9 holds the size 16 and index 17 the last argument 1, both from the second text; the
    // first would have left 12 and 0 there.
    const std::array<std::int32_t, 24> expectedValues{0, 0, 0, 128, 48, 0, 0,  0, 0, 16, 0, 0,
                                             0, 0xFFFF, 1, 0, 0, 1, 4, 0, 10, 4, 0, 10};
    EXPECT_EQ(sdk.lastArea.values, expectedValues);
    EXPECT_TRUE(sdk.lastArea.secondText.isEmpty());
    // The second text replaced the first: the board shows only it.
    EXPECT_EQ(sdk.shown().text(), u("\n请控制车速!"));
    EXPECT_TRUE(status.isEmpty());

    // Closing must also clear the shown text, not just switch the screen off.
    board.closeScreen();
    EXPECT_EQ(sdk.calls().constLast(), u("CloseScreen(1)"));
    EXPECT_FALSE(sdk.shown().on);
    EXPECT_TRUE(sdk.shown().text().isEmpty());
}

TEST(SdkLedBoard, refusals_endTheTextWithTheirStatusLine) {
    struct Case {
        const char* name;
        // Forced results in the order of the calls; an empty one leaves that call working
        // normally.
        std::optional<int> delAll, addText, send;
        const char* lastCall;
        const char* status; // nullptr: none
    };
    const Case cases[] = {
        {"programs not deleted", 0, {}, {}, "DelAllProgram(1)", nullptr},
        {"text refused", {}, -1, {}, "AddText(1,12,1):整车长", "Led文本数据提交失败！"},
        {"not sent", {}, {}, 0, "SendToScreen(1)", "Led数据发送失败！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaultyBoard sdk;
        sdk.delAllResult = c.delAll;
        sdk.addTextResult = c.addText;
        sdk.sendResult = c.send;
        QStringList status;
        SdkLedBoard board(sdk, [&](const QString& text) { status << text; });

        EXPECT_FALSE(board.showBoardText(u("整车长"), 12, 1));
        // A refusal must be the last recorded call: after the refused deletion there is neither
        // AddProgram nor SendToScreen.
        EXPECT_EQ(sdk.calls().constLast(), u(c.lastCall));
        EXPECT_EQ(status, c.status ? QStringList{u(c.status)} : QStringList{});
    }
}

TEST(LedBoardState, observerSeesEveryChangeOfTheScreen) {
    LedBoardState sdk;
    QStringList seen;
    // Set before the board is used, so the close at the start of the first text is seen too.
    sdk.setObserver([&](const devices::led::LedScreenContent& content) {
        seen << (content.on ? content.text() : u("(off)"));
    });
    // The status callback is empty, which is enough here because no call is refused.
    SdkLedBoard board(sdk, {});
    board.showBoardText(u("整车长:12000mm"), 12, 1);
    board.closeScreen();
    // One text causes two notifications, off from the opening CloseScreen and then the content
    // once it is sent. Deleting and adding programs in between is not reported, and the final
    // close gives the last entry.
    EXPECT_EQ(seen, (QStringList{u("(off)"), u("整车长:12000mm"), u("(off)")}));
    // A text area for a program the board never handed out is refused.
    EXPECT_EQ(sdk.addText(1, LedTextArea::forText("x", 12, 1), 999), -1);
}

} // namespace
