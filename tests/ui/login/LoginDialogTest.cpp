/*
 * Drives the login dialog as an operator would: finds its widgets by object name, fills them in,
 * then logs in, cancels or closes. The outcome is read from the dialog's result code, its two
 * refusal labels, the shared LoginState, the V1.0/Netmode key and the number of main windows asked
 * for. The dialog is built on first use, so a test has to store its settings before it touches a
 * widget. Parameterised suites cover refused, accepted and cancelled logins; single tests cover
 * repeated attempts and a later start.
 */
#include "ui/login/LoginDialog.h"

#include "LoginFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <memory>

#include <ostream>

namespace {

using fixture::kAdminPassword;
using fixture::kUserPassword;
using ui::login::LoginState;
using ui::login::LoginDialog;

// A dialog with its own settings file and login state; the main-window factory records its
// calls and hands out a window the test owns.
class LoginDialogTest : public fixture::LoginDatabaseTest {
protected:
    // The base opens the database and owns the temporary directory, so it goes first; the ini file
    // then lands in that same directory and disappears with it.
    void SetUp() override {
        fixture::LoginDatabaseTest::SetUp();
        settings_ =
            std::make_unique<QSettings>(path(QStringLiteral("store.ini")), QSettings::IniFormat);
    }
    // Members are destroyed after TearDown, so without the reset the dialog would outlive the
    // database connection that the base removes here.
    void TearDown() override {
        dialog_.reset();
        fixture::LoginDatabaseTest::TearDown();
    }

    // Built on the first call and reused afterwards. child() and type() come through here too, so
    // the first of these calls in a test fixes the moment the dialog sees settings_.
    LoginDialog& dialog() {
        if (!dialog_)
            dialog_ = std::make_unique<LoginDialog>(
                *settings_,
                [this] {
                    // The caller gets a plain pointer while mainWindow_ keeps ownership. A second
                    // call would replace and destroy the first window, which is why the tests
                    // check the counter and not just the pointer.
                    ++mainWindowsMade_;
                    mainWindow_ = std::make_unique<QWidget>();
                    return mainWindow_.get();
                },
                state_);
        return *dialog_;
    }
    // Searches all descendants for both the object name and the type, so renaming a widget in the
    // form fails here with the missing name in the output.
    template <typename T> T* child(const char* name) {
        T* w = dialog().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void type(const QString& name, const QString& password) {
        child<QLineEdit>("username")->setText(name);
        child<QLineEdit>("passwd")->setText(password);
    }
    // Asks isHidden() and not isVisible(): most tests never put the dialog on screen, and a child
    // of an unshown window is not visible even after show() was called on it.
    bool shown(const char* label) { return !child<QLabel>(label)->isHidden(); }

    std::unique_ptr<QSettings> settings_;
    LoginState state_;
    int mainWindowsMade_ = 0;
    // Null until the dialog calls the factory, so it also tells whether a main window was
    // requested.
    std::unique_ptr<QWidget> mainWindow_;
    // Declared after the settings and state it is built on, so it would be destroyed before them
    // even without the reset in TearDown.
    std::unique_ptr<LoginDialog> dialog_;
};

TEST_F(LoginDialogTest, construction_showsTheLoginForm) {
    // Equal minimum and maximum sizes are what make the window fixed at 420 by 288.
    EXPECT_EQ(dialog().minimumSize(), QSize(420, 288));
    EXPECT_EQ(dialog().maximumSize(), QSize(420, 288));
    EXPECT_TRUE(dialog().windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(dialog().windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(shown("wrongname"));
    EXPECT_FALSE(shown("wrongpwd"));
    EXPECT_TRUE(child<QWidget>("widget_Logo")->isHidden());
    // The two refusal labels are compared as well, since their texts are set from the start and a
    // refused login merely reveals them.
    const struct {
        const char* name;
        const char* text;
    } labels[] = {{"label_title", "车辆外廓尺寸测量系统"},
                  {"label_2", "用户名："},
                  {"label_3", "密  码："},
                  {"wrongname", "用户名不匹配"},
                  {"wrongpwd", "密码错误"}};
    for (const auto& l : labels)
        EXPECT_EQ(child<QLabel>(l.name)->text(), QString::fromUtf8(l.text)) << l.name;
    EXPECT_EQ(child<QPushButton>("btn_login")->text(), QStringLiteral("登录"));
    EXPECT_EQ(child<QPushButton>("btn_cancel")->text(), QStringLiteral("退出"));
    EXPECT_EQ(child<QCheckBox>("checkBox")->text(), QStringLiteral("本地控制模式"));
    EXPECT_EQ(child<QLineEdit>("username")->placeholderText(), QStringLiteral("请输入用户名"));
    EXPECT_EQ(child<QLineEdit>("passwd")->placeholderText(), QStringLiteral("请输入密码"));
    EXPECT_EQ(child<QLineEdit>("passwd")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QPushButton>("btn_login")->isDefault(), true); // Enter logs in
}

struct NetmodeCase {
    const char* stored; // nullptr: key absent
    bool checked;
};

// Names the case in test output and in CTest.
void PrintTo(const NetmodeCase& c, std::ostream* os) {
    *os << (c.stored ? c.stored : "absent");
}

class NetmodeTest : public LoginDialogTest, public ::testing::WithParamInterface<NetmodeCase> {};

// The key must be stored before child() builds the dialog. A checked box means local control,
// which is also the choice when nothing is stored: absent and "1" give checked, "0" gives
// unchecked.
TEST_P(NetmodeTest, storedNetmode_setsTheControlModeBox) {
    if (GetParam().stored != nullptr)
        settings_->setValue(QStringLiteral("V1.0/Netmode"),
                            QString::fromLatin1(GetParam().stored));
    EXPECT_EQ(child<QCheckBox>("checkBox")->isChecked(), GetParam().checked);
}

INSTANTIATE_TEST_SUITE_P(Stored, NetmodeTest,
                         ::testing::Values(NetmodeCase{nullptr, true}, NetmodeCase{"1", true},
                                           NetmodeCase{"0", false}),
                         fixture::CaseName());

struct LoginCase {
    const char* label;
    QString name;
    QString password;
    bool wrongName;
    bool wrongPassword;
};

// Names the case in test output and in CTest.
void PrintTo(const LoginCase& c, std::ostream* os) {
    *os << c.label;
}

class FailedLoginTest : public LoginDialogTest,
                        public ::testing::WithParamInterface<LoginCase> {};

// A refusal must leave no trace: no result, no window, nobody logged in and no control mode
// stored. The count of 3 is the seeded accounts admin, test and testg; userCount() gives -1 if the
// table cannot be read, so a dropped table fails too.
TEST_P(FailedLoginTest, refusedLogin_showsItsLabelAndKeepsTheDialog) {
    const LoginCase& c = GetParam();
    type(c.name, c.password);
    dialog().login();
    EXPECT_EQ(shown("wrongname"), c.wrongName) << c.label;
    EXPECT_EQ(shown("wrongpwd"), c.wrongPassword) << c.label;
    EXPECT_EQ(dialog().result(), 0) << c.label;
    EXPECT_EQ(mainWindowsMade_, 0) << c.label;
    EXPECT_FALSE(state_.loggedIn()) << c.label;
    EXPECT_FALSE(settings_->contains(QStringLiteral("V1.0/Netmode"))) << c.label;
    EXPECT_EQ(userCount(), 3) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, FailedLoginTest,
    ::testing::Values(
        LoginCase{"unknown name", QStringLiteral("nobody"), kAdminPassword, true, false},
        LoginCase{"wrong password", QStringLiteral("admin"), kUserPassword, false, true},
        LoginCase{"empty password", QStringLiteral("test"), QString(), false, true},
        LoginCase{"empty name", QString(), QString(), true, false},
        LoginCase{"quote injection", QStringLiteral("' OR '1'='1' --"), QStringLiteral("x"), true,
                  false},
        LoginCase{"statement injection", QStringLiteral("admin'; DELETE FROM USERS; --"),
                  kAdminPassword, true, false}),
    fixture::CaseName());

struct SuccessCase {
    const char* label;
    QString name;
    QString password;
    bool localControl;
    int id;
    const char* role;
};

// Names the case in test output and in CTest.
void PrintTo(const SuccessCase& c, std::ostream* os) {
    *os << c.label;
}

class SuccessfulLoginTest : public LoginDialogTest,
                            public ::testing::WithParamInterface<SuccessCase> {};

// For "user, remote" the box is cleared, so the state must report remote control and the key must
// hold "0"; a checked box gives the opposite pair.
TEST_P(SuccessfulLoginTest, rightPassword_setsTheStateAndOpensTheMainWindow) {
    const SuccessCase& c = GetParam();
    child<QCheckBox>("checkBox")->setChecked(c.localControl);
    type(c.name, c.password);
    // Called directly, without exec(), so the outcome is read from result() and not from a return
    // value.
    dialog().login();
    EXPECT_EQ(dialog().result(), 1);
    EXPECT_EQ(mainWindowsMade_, 1);
    // Stops the test here, since the next line dereferences the window.
    ASSERT_NE(mainWindow_, nullptr);
    EXPECT_TRUE(mainWindow_->isVisible());
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_TRUE(state_.loggedIn());
    EXPECT_EQ(state_.user().id, c.id);
    EXPECT_EQ(state_.user().name, c.name);
    EXPECT_EQ(state_.user().permission, QString::fromUtf8(c.role));
    // Of the seeded accounts used here, 1001 is the one with the administrator role.
    EXPECT_EQ(state_.isAdministrator(), c.id == 1001);
    EXPECT_EQ(state_.remoteControlMode(), !c.localControl);
    EXPECT_EQ(settings_->value(QStringLiteral("V1.0/Netmode")).toString(),
              c.localControl ? QStringLiteral("1") : QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Accepted, SuccessfulLoginTest,
                         ::testing::Values(SuccessCase{"admin, local", QStringLiteral("admin"),
                                                       kAdminPassword, true, 1001, "管理员"},
                                           SuccessCase{"user, remote", QStringLiteral("test"),
                                                       kUserPassword, false, 1004, "用户"},
                                           SuccessCase{"second user, local",
                                                       QStringLiteral("testg"), kUserPassword, true,
                                                       1005, "用户"}),
                         fixture::CaseName());

// A refusal must not block a retry in the same dialog, and the label left by the first attempt has
// to go once the second succeeds.
TEST_F(LoginDialogTest, wrongThenRightPassword_opensTheMainWindowOnce) {
    type(QStringLiteral("admin"), kUserPassword);
    dialog().login();
    ASSERT_TRUE(shown("wrongpwd"));
    type(QStringLiteral("admin"), kAdminPassword);
    dialog().login();
    EXPECT_EQ(dialog().result(), 1);
    EXPECT_EQ(mainWindowsMade_, 1);
    EXPECT_FALSE(shown("wrongpwd"));
    EXPECT_EQ(state_.user().id, 1001);
}

// Each attempt has to clear the other label, or the operator would see two contradictory reasons.
TEST_F(LoginDialogTest, unknownNameThenWrongPassword_showsOnlyThePasswordLabel) {
    type(QStringLiteral("nobody"), kAdminPassword);
    dialog().login();
    ASSERT_TRUE(shown("wrongname"));
    type(QStringLiteral("admin"), kUserPassword);
    dialog().login();
    EXPECT_FALSE(shown("wrongname"));
    EXPECT_TRUE(shown("wrongpwd"));
}

TEST_F(LoginDialogTest, remoteLogin_nextDialogShowsTheBoxUnchecked) {
    child<QCheckBox>("checkBox")->setChecked(false);
    type(QStringLiteral("test"), kUserPassword);
    dialog().login();
    // Writes pending changes to disk before a second settings object opens the same file, as the
    // next program start would.
    settings_->sync();
    QSettings nextStart(settings_->fileName(), QSettings::IniFormat);
    LoginState nextState;
    // This dialog never logs in, so its factory can return null.
    LoginDialog next(
        nextStart, [] { return nullptr; }, nextState);
    const auto* box = next.findChild<QCheckBox*>(QStringLiteral("checkBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
}

struct ModalCase {
    const char* label;
    bool viaCancelButton; // else the window is closed
};

// Names the case in test output and in CTest.
void PrintTo(const ModalCase& c, std::ostream* os) {
    *os << c.label;
}

class CancelTest : public LoginDialogTest, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(CancelTest, cancelledDialog_returnsZeroWithoutLogin) {
    // The credentials are valid, so the zero result comes from cancelling and not from a refused
    // login.
    type(QStringLiteral("admin"), kAdminPassword);
    // Runs inside exec()'s loop, as the operator's action would.
    QTimer::singleShot(0, &dialog(), [this] {
        if (GetParam().viaCancelButton)
            child<QPushButton>("btn_cancel")->click();
        else
            dialog().close();
    });
    EXPECT_EQ(dialog().exec(), 0) << GetParam().label;
    EXPECT_EQ(mainWindowsMade_, 0);
    EXPECT_FALSE(state_.loggedIn());
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelTest,
                         ::testing::Values(ModalCase{"cancel button", true},
                                           ModalCase{"close", false}),
                         fixture::CaseName());

// Clicks the button instead of calling login(), which also covers the button's connection and the
// end of the modal loop with result 1.
TEST_F(LoginDialogTest, loginInsideExec_returnsOne) {
    type(QStringLiteral("admin"), kAdminPassword);
    QTimer::singleShot(0, &dialog(), [this] { child<QPushButton>("btn_login")->click(); });
    EXPECT_EQ(dialog().exec(), 1);
    EXPECT_EQ(mainWindowsMade_, 1);
}

} // namespace
