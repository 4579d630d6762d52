/*
 * Runs the login dialog with a window factory that counts its calls, enters a name and password,
 * clicks the login button, then checks the count and window_. The two tests differ in the password
 * typed.
 */
#include "WindowFixture.h"

#include "ui/login/LoginDialog.h"

#include <QSettings>

namespace {

class LoginFactoryTest : public fixture::WindowTest {};

// The station's wiring: the login dialog's factory builds the main window, and a successful
// login shows it with the logged-in user as surveyor.
TEST_F(LoginFactoryTest, successfulLogin_showsTheMainWindow) {
    QSettings settings(path(QStringLiteral("store.ini")), QSettings::IniFormat);
    int made = 0;
    ui::login::LoginDialog dialog(
        settings,
        [&]() -> QWidget* {
            ++made;
            // window_ holds the window and the dialog gets only a raw pointer, so the window can
            // still be inspected after the click; a second call would replace the first window.
            window_ = makeWindow();
            return window_.get();
        },
        state_);
    dialog.findChild<QLineEdit*>(QStringLiteral("username"))->setText(QStringLiteral("admin"));
    dialog.findChild<QLineEdit*>(QStringLiteral("passwd"))->setText(fixture::kAdminPassword);
    // click() emits its signal before returning, so the checks follow without running an event
    // loop.
    dialog.findChild<QPushButton*>(QStringLiteral("btn_login"))->click();

    EXPECT_EQ(made, 1);
    ASSERT_NE(window_, nullptr);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->findChild<QLineEdit*>(QStringLiteral("le_surveyor"))->text(),
              QStringLiteral("admin"));
}

// A failed login builds no window.
TEST_F(LoginFactoryTest, wrongPassword_buildsNoWindow) {
    QSettings settings(path(QStringLiteral("store.ini")), QSettings::IniFormat);
    int made = 0;
    ui::login::LoginDialog dialog(
        settings,
        [&]() -> QWidget* {
            ++made;
            window_ = makeWindow();
            return window_.get();
        },
        state_);
    dialog.findChild<QLineEdit*>(QStringLiteral("username"))->setText(QStringLiteral("admin"));
    dialog.findChild<QLineEdit*>(QStringLiteral("passwd"))->setText(QStringLiteral("nope"));
    dialog.findChild<QPushButton*>(QStringLiteral("btn_login"))->click();
    // The count also catches a window that was built and then dropped, which window_ alone would
    // miss.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(window_, nullptr);
}

} // namespace
