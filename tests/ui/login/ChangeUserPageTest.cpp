/*
 * Drives the page that switches the logged-in user while the program runs, against a freshly
 * seeded user table. Each test hands the fixture's LoginState to a page, types into the page's own
 * widgets and clicks its buttons, then reads the result from the labels, the emitted signals and
 * that shared state. SetUp puts user 1004 in the state, so a refused change shows as an unchanged
 * id and an accepted one as id 1001.
 */
#include "ui/login/ChangeUserPage.h"

#include "LoginFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <ostream>

namespace {

using ui::login::ChangeUserPage;
using ui::login::LoginState;

// An ordinary user logged in at the dialog in remote control mode.
class ChangeUserPageTest : public fixture::LoginDatabaseTest {
protected:
    // The user is set directly instead of through a login. The base SetUp has to run first,
    // because the page checks names against the database it opens.
    void SetUp() override {
        fixture::LoginDatabaseTest::SetUp();
        state_.setUser({1004, QStringLiteral("test"), QStringLiteral("用户")});
        state_.setRemoteControlMode(true);
    }
    // Widgets are found by object name, so renaming one in the page breaks these tests at run
    // time, not at compile time.
    template <typename T> static T* child(ChangeUserPage& page, const char* name) {
        T* w = page.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void attempt(ChangeUserPage& page, const QString& name, const QString& password) {
        child<QLineEdit>(page, "username")->setText(name);
        child<QLineEdit>(page, "passwd")->setText(password);
        child<QPushButton>(page, "pb_ChangeUser")->click();
    }

    // The page works on this object, and as a fixture member it outlives the page each test keeps
    // as a local.
    LoginState state_;
};

struct ChangeCase {
    const char* label;
    QString name;
    QString password;
    bool wrongName;
    bool wrongPassword;
};

// Names the case in test output and in CTest.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.label;
}

class RefusedChangeTest : public ChangeUserPageTest,
                          public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(RefusedChangeTest, refusedChange_showsOnlyItsLabelAndKeepsTheUser) {
    const ChangeCase& c = GetParam();
    ChangeUserPage page(state_);
    QStringList changed;
    QObject::connect(&page, &ChangeUserPage::userChanged,
                     [&changed](const QString& n) { changed.append(n); });
    // A label of an earlier attempt must not stay beside this one's.
    attempt(page, QStringLiteral("nobody"), QString());
    // The first attempt raises the name label and this one the password label, so whichever label
    // the case expects, the other has been shown before and must be gone.
    attempt(page, QStringLiteral("admin"), QStringLiteral("wrong"));
    attempt(page, c.name, c.password);
    // The page is never shown, so isVisible() would be false for every label; isHidden() tells
    // whether the label itself was hidden.
    EXPECT_EQ(!child<QLabel>(page, "wrongname")->isHidden(), c.wrongName) << c.label;
    EXPECT_EQ(!child<QLabel>(page, "wrongpwd")->isHidden(), c.wrongPassword) << c.label;
    EXPECT_TRUE(changed.isEmpty()) << c.label;
    EXPECT_EQ(state_.user().id, 1004) << c.label;
    EXPECT_FALSE(state_.isAdministrator()) << c.label;
}

// The unknown name comes with the administrator's valid password, which must not turn the answer
// into a password error.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedChangeTest,
    ::testing::Values(
        ChangeCase{"unknown name", QStringLiteral("root"), fixture::kAdminPassword, true, false},
        ChangeCase{"wrong password", QStringLiteral("admin"), fixture::kUserPassword, false, true},
        ChangeCase{"injection", QStringLiteral("admin' OR '1'='1"), QString(), true, false}),
    fixture::CaseName());

TEST_F(ChangeUserPageTest, administratorLogsIn_replacesTheUserButNotTheControlMode) {
    ChangeUserPage page(state_);
    QStringList changed;
    QObject::connect(&page, &ChangeUserPage::userChanged,
                     [&changed](const QString& n) { changed.append(n); });
    attempt(page, QStringLiteral("admin"), fixture::kAdminPassword);
    EXPECT_EQ(changed, QStringList{QStringLiteral("admin")});
    EXPECT_EQ(state_.user().id, 1001);
    EXPECT_EQ(state_.user().name, QStringLiteral("admin"));
    EXPECT_TRUE(state_.isAdministrator());
    // SetUp turned remote control on, so a change that reset the mode would fail here.
    EXPECT_TRUE(state_.remoteControlMode());
    EXPECT_TRUE(child<QLabel>(page, "wrongname")->isHidden());
    EXPECT_TRUE(child<QLabel>(page, "wrongpwd")->isHidden());
}

TEST_F(ChangeUserPageTest, backButton_asksToFoldThePage) {
    ChangeUserPage page(state_);
    int back = 0;
    QObject::connect(&page, &ChangeUserPage::backRequested, [&back] { ++back; });
    QPushButton* button = child<QPushButton>(page, "pb_ChangeUserCancel");
    EXPECT_EQ(button->text(), QStringLiteral("返回"));
    EXPECT_EQ(child<QPushButton>(page, "pb_ChangeUser")->text(), QStringLiteral("登录"));
    EXPECT_EQ(child<QLineEdit>(page, "passwd")->echoMode(), QLineEdit::Password);
    button->click();
    EXPECT_EQ(back, 1);
    EXPECT_EQ(state_.user().id, 1004);
}

} // namespace
