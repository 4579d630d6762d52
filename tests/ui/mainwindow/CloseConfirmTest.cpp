#include "WindowFixture.h"

#include "ModalAnswerer.h"

#include "devices/led/LedBoardState.h"
#include "ui/mainwindow/ExitSequence.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

namespace {

class CloseConfirmTest : public fixture::WindowTest {};

// Alt+F4 and the like in local control mode ask first; "No" keeps the window open. The close
// button and "退出系统" go through the same question.
TEST_F(CloseConfirmTest, localControl_answerNo_keepsTheWindow) {
    loginAsUser();
    state_.setRemoteControlMode(false);
    window().show();
    const struct {
        const char* label;
        std::function<void()> ask;
    } ways[] = {
        {"close event", [this] { window().close(); }},
        {"tb_close", [this] { child<QAbstractButton>("tb_close")->click(); }},
        {"tb_Exit", [this] { child<QAbstractButton>("tb_Exit")->click(); }},
    };
    for (const auto& way : ways) {
        QString asked;
        // The question runs its own event loop; answer it from there.
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            asked = box->windowTitle() + QLatin1Char('|') + box->text();
            box->button(QMessageBox::No)->click();
        });
        answer.start();
        way.ask();
        answer.stop();
        EXPECT_EQ(asked, QString::fromUtf8(ui::mainwindow::kExitQuestionTitle) + QLatin1Char('|') +
                             QString::fromUtf8(ui::mainwindow::kExitQuestionText))
            << way.label;
        EXPECT_TRUE(window().isVisible()) << way.label;
    }
}

// "退出系统" ends the program: quitting closes the window, and that close must not run the exit
// a second time (a second question, a second goodbye on the board).
TEST_F(CloseConfirmTest, exitButton_asksAtMostOnceSaysGoodbyeOnceAndEnds) {
    for (const bool remote : {false, true}) {
        SCOPED_TRACE(remote ? "remote control" : "local control");
        loginAsUser();
        state_.setRemoteControlMode(remote);
        useLedBoardWindow();
        window_ = makeWindow();
        window().show();
        ASSERT_NE(window().ledSdkState(), nullptr);
        const auto& board = *window().ledSdkState();
        const qsizetype before = board.calls().size();

        fixture::ModalAnswerer answerer(QMessageBox::Yes);
        QTimer::singleShot(0, child<QAbstractButton>("tb_Exit"), &QAbstractButton::click);
        // Only for a hanging exit: a question nobody answers ends the loop with a failure code.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QApplication::exit(2); });
        guard.start(20000);
        EXPECT_EQ(QApplication::exec(), 0);

        EXPECT_EQ(answerer.asked().size(), remote ? 0 : 1)
            << answerer.asked().join(u';').toStdString();
        EXPECT_EQ(board.calls().mid(before), QStringList{QStringLiteral("CloseScreen(1)")});
        EXPECT_FALSE(board.shown().on);
        EXPECT_FALSE(window().isVisible());
    }
}

} // namespace
