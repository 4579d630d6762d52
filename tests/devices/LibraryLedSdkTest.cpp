// The SDK board through a maker's library loaded at run time: our stand-in library records the
// five calls, so the call order, every value of the text record and the use of each result are
// read from what the library itself received.

#include "devices/led/LibraryLedSdk.h"
#include "devices/led/SdkLedBoard.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <dlfcn.h>

namespace {

using devices::SdkLedBoard;
using devices::led::LibraryLedSdk;

// Decodes explicitly as UTF-8, because the expected texts contain Chinese characters.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// The stand-in's own controls, reached through the same loaded library.
class Recorder {
public:
    // dlopen gives the same loaded image for a library that is already open, so this handle sees
    // the calls made through LibraryLedSdk.
    Recorder() : handle_(dlopen(TEST_LED_SDK, RTLD_NOW | RTLD_LOCAL)) {
        EXPECT_NE(handle_, nullptr) << dlerror();
        calls_ = reinterpret_cast<const char* (*)()>(dlsym(handle_, "Recorder_Calls"));
        reset_ = reinterpret_cast<void (*)()>(dlsym(handle_, "Recorder_Reset"));
        setResult_ =
            reinterpret_cast<void (*)(const char*, int)>(dlsym(handle_, "Recorder_SetResult"));
        // A library that stays loaded keeps its static data, so each Recorder begins with a reset.
        reset_();
    }
    // Gives back only this object's reference; the library can stay loaded while another handle is
    // open.
    ~Recorder() { dlclose(handle_); }
    QStringList calls() const {
        // Calls are separated by line breaks, so a call whose text contains one comes back as two
        // entries.
        return QString::fromUtf8(calls_()).split(u'\n', Qt::SkipEmptyParts);
    }
    void setResult(const char* call, int value) { setResult_(call, value); }

private:
    // The three function pointers below point into this library and are valid only while the
    // handle is open.
    void* handle_;
    const char* (*calls_)() = nullptr;
    void (*reset_)() = nullptr;
    void (*setResult_)(const char*, int) = nullptr;
};

TEST(LibraryLedSdk, boardTextGoesToTheLibraryInTheDesignedOrderWithEveryValue) {
    // Created before the board so that its reset cannot wipe calls under test, and destroyed after
    // the board and the SDK.
    Recorder recorder;
    QString why;
    auto sdk = LibraryLedSdk::open(QStringLiteral(TEST_LED_SDK), &why);
    ASSERT_NE(sdk, nullptr) << why.toStdString();
    QStringList status;
    SdkLedBoard board(*sdk, [&](const QString& text) { status << text; });
    EXPECT_TRUE(board.connected());

    ASSERT_TRUE(board.showBoardText(u("车辆外廓尺寸自动测量系统\n欢迎使用！"), 12, 0));
    ASSERT_TRUE(board.showBoardText(u("整车长"), 16, 1));
    board.closeScreen();

    // The first AddText fills two entries because its text has a line break. The handles 7 and 8
    // come from AddProgram and must reappear as AddText's second value. Of the arguments of
    // showBoardText, the size (12, 16) follows the brackets and the last one (0, 1) stands just
    // before the 4.
    const QStringList expected{
        u("CloseScreen(1)"),
        u("DelAllProgram(1)"),
        u("AddProgram(1,0,10)"),
        u("AddText(1,7,车辆外廓尺寸自动测量系统"),
        u("欢迎使用！,0,0,128,48,0,0,0,[],12,0,0,0,65535,1,0,0,0,4,0,10,4,0,10)"),
        u("SendToScreen(1)"),
        u("CloseScreen(1)"),
        u("DelAllProgram(1)"),
        u("AddProgram(1,0,10)"),
        u("AddText(1,8,整车长,0,0,128,48,0,0,0,[],16,0,0,0,65535,1,0,0,1,4,0,10,4,0,10)"),
        u("SendToScreen(1)"),
        u("CloseScreen(1)")};
    EXPECT_EQ(recorder.calls(), expected) << recorder.calls().join(u'|').toStdString();
    EXPECT_EQ(board.programHandle(), 8); // the library's handle, passed on to AddText
    EXPECT_TRUE(status.isEmpty());
}

TEST(LibraryLedSdk, libraryRefusalsEndTheTextWithTheirStatusLine) {
    struct Case {
        const char* name;
        const char* call;
        int result;
        // Only the start of the call, so the long list of AddText values need not be repeated
        // here.
        const char* lastCall;
        const char* status; // nullptr: none
    } cases[] = {
        {"programs not deleted", "DelAllProgram", 0, "DelAllProgram(1)", nullptr},
        {"text refused", "AddText", -1, "AddText(1,7,整车长", "Led文本数据提交失败！"},
        {"not sent", "SendToScreen", 0, "SendToScreen(1)", "Led数据发送失败！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        // Forced before the text is shown. The failing value depends on the call: -1 for AddText,
        // 0 for the other two.
        recorder.setResult(c.call, c.result);
        auto sdk = LibraryLedSdk::open(QStringLiteral(TEST_LED_SDK), nullptr);
        ASSERT_NE(sdk, nullptr);
        QStringList status;
        SdkLedBoard board(*sdk, [&](const QString& text) { status << text; });
        EXPECT_FALSE(board.showBoardText(u("整车长"), 12, 1));
        // constLast needs a non-empty list, so this check has to stop the test first.
        ASSERT_FALSE(recorder.calls().isEmpty());
        // The refused call being the last one proves that no later step ran, for example no
        // SendToScreen after a refused AddText.
        EXPECT_TRUE(recorder.calls().constLast().startsWith(u(c.lastCall)))
            << recorder.calls().join(u'|').toStdString();
        // A refused deletion ends the text without a status line; the other two refusals report
        // exactly one.
        EXPECT_EQ(status, c.status ? QStringList{u(c.status)} : QStringList{});
    }
}

TEST(LibraryLedSdk, libraryThatDoesNotLoadOrLacksACallIsNotUsed) {
    struct Case {
        const char* name;
        QString path;
        // An empty string is contained in every text, so for the file that is no library only the
        // presence of a reason is checked.
        const char* why; // part of the reason given
    } cases[] = {
        {"none configured", QString(), "no library"},
        {"no such file", QStringLiteral("/nonexistent/libEQ2008.so"), "/nonexistent/libEQ2008.so"},
        {"not a library", QStringLiteral(__FILE__), ""},
        {"a call missing", QStringLiteral(TEST_LED_SDK_INCOMPLETE), "User_SendToScreen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, so a reason left by the case before cannot satisfy the checks.
        QString why;
        EXPECT_EQ(LibraryLedSdk::open(c.path, &why), nullptr);
        EXPECT_FALSE(why.isEmpty());
        EXPECT_TRUE(why.contains(QLatin1String(c.why))) << why.toStdString();
    }
}

// Without the library the board is not connected: nothing is called, nothing reports success.
TEST(LibraryLedSdk, boardWithoutTheLibraryShowsNothingAndSaysNoSuccess) {
    QStringList status;
    // This constructor takes no SDK, only the status callback. Both showBoardText and closeScreen
    // must cope with that, the first by returning false.
    SdkLedBoard board([&](const QString& text) { status << text; });
    EXPECT_FALSE(board.connected());
    EXPECT_FALSE(board.showBoardText(u("整车长"), 12, 1));
    board.closeScreen();
    EXPECT_TRUE(status.isEmpty());
}

} // namespace
