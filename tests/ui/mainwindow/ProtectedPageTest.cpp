/*
 * Checks how the main window guards its settings, users and calibration pages when an ordinary
 * user asks for them. A click makes the page the pending one and slides in the change-user page
 * instead; what happens in that page then decides whether the request is fulfilled, dropped or
 * kept. The tests read the logical state from window().pages() and the visible one from widget
 * geometry, since the two can disagree while a page slides. Each test logs in before it touches a
 * widget.
 */
#include "WindowFixture.h"

#include <QAbstractButton>

namespace {

using ui::mainwindow::kChangeUserFolded;
using ui::mainwindow::kChangeUserOpen;
using ui::mainwindow::kPageClosed;
using ui::mainwindow::kPageOpen;
using ui::mainwindow::Page;

struct ProtectedCase {
    const char* button;
    const char* page;
    Page id;
    // The number pendingPage() reports while this page waits for a login, compared with
    // kPendingNone once the request is settled.
    int pending;
};

class ProtectedPageTest : public fixture::WindowTest,
                          public ::testing::WithParamInterface<ProtectedCase> {};

// An ordinary user asking for a protected page gets the change-user page; once an
// administrator logs in there, the asked-for page slides in.
TEST_P(ProtectedPageTest, ordinaryUser_getsChangeUserThenThePageAfterAdministratorLogin) {
    const ProtectedCase& c = GetParam();
    loginAsUser();
    auto* page = child<QWidget>(c.page);
    auto* changeUser = child<QWidget>("widget_ChangeUser");

    child<QAbstractButton>(c.button)->click();
    // The logical state is checked right after the click, without waiting for the slide; the
    // geometry checks follow.
    EXPECT_FALSE(window().pages().isOpen(c.id));
    EXPECT_TRUE(window().pages().changeUserOpen());
    EXPECT_EQ(window().pages().pendingPage(), c.pending);
    EXPECT_TRUE(arrives(changeUser, kChangeUserOpen));
    // Compared only after the change-user page has arrived, so a protected page that had moved
    // along with it would show here.
    EXPECT_EQ(page->geometry(), kPageClosed);

    changeUserTo(QStringLiteral("admin"), fixture::kAdminPassword);
    EXPECT_TRUE(window().pages().isOpen(c.id));
    // A successful login uses up the request, so nothing stays pending behind the opened page.
    EXPECT_EQ(window().pages().pendingPage(), ui::mainwindow::kPendingNone);
    EXPECT_FALSE(window().pages().changeUserOpen());
    EXPECT_TRUE(arrives(page, kPageOpen)) << c.page;
    EXPECT_TRUE(arrives(changeUser, kChangeUserFolded));
    EXPECT_EQ(child<QLineEdit>("le_surveyor")->text(), QStringLiteral("admin"));
}

// Another ordinary user logging in there changes the surveyor but opens nothing.
TEST_P(ProtectedPageTest, ordinaryUser_changingToAnotherUser_opensNothing) {
    const ProtectedCase& c = GetParam();
    loginAsUser();
    child<QAbstractButton>(c.button)->click();
    changeUserTo(QStringLiteral("testg"), fixture::kUserPassword);
    EXPECT_FALSE(window().pages().isOpen(c.id));
    // The request is dropped although the page never opened: a valid login settles it either way,
    // unlike the wrong password in the next test, which leaves it pending.
    EXPECT_EQ(window().pages().pendingPage(), ui::mainwindow::kPendingNone);
    EXPECT_TRUE(arrives(child<QWidget>("widget_ChangeUser"), kChangeUserFolded));
    EXPECT_EQ(child<QWidget>(c.page)->geometry(), kPageClosed);
    EXPECT_EQ(child<QLineEdit>("le_surveyor")->text(), QStringLiteral("testg"));
}

// A wrong password keeps the page waiting behind the change-user page.
TEST_P(ProtectedPageTest, ordinaryUser_wrongPassword_keepsThePageClosed) {
    const ProtectedCase& c = GetParam();
    loginAsUser();
    child<QAbstractButton>(c.button)->click();
    changeUserTo(QStringLiteral("admin"), QStringLiteral("wrong"));
    EXPECT_FALSE(window().pages().isOpen(c.id));
    EXPECT_EQ(window().pages().pendingPage(), c.pending);
    EXPECT_TRUE(window().pages().changeUserOpen());
}

// "返回" folds the change-user page.
TEST_P(ProtectedPageTest, ordinaryUser_back_foldsTheChangeUserPage) {
    const ProtectedCase& c = GetParam();
    loginAsUser();
    child<QAbstractButton>(c.button)->click();
    // The page has to be fully open before the button is pressed, so that the later check sees a
    // real fold and not a page that never left its folded place.
    ASSERT_TRUE(arrives(child<QWidget>("widget_ChangeUser"), kChangeUserOpen));
    window()
        .changeUserPage()
        .findChild<QAbstractButton*>(QStringLiteral("pb_ChangeUserCancel"))
        ->click();
    EXPECT_FALSE(window().pages().changeUserOpen());
    EXPECT_TRUE(arrives(child<QWidget>("widget_ChangeUser"), kChangeUserFolded));
    EXPECT_FALSE(window().pages().isOpen(c.id));
}

// Four tests over three cases give twelve runs. In the first case tb_SystemSetting is clicked,
// widget_SystemSetting must stay at kPageClosed, and pendingPage() must equal kPendingSettings
// until a login succeeds. Another protected page needs only another entry here.
INSTANTIATE_TEST_SUITE_P(
    Pages, ProtectedPageTest,
    ::testing::Values(ProtectedCase{"tb_SystemSetting", "widget_SystemSetting", Page::SystemSetting,
                                    ui::mainwindow::kPendingSettings},
                      ProtectedCase{"tb_UserManagement", "widget_Users", Page::Users,
                                    ui::mainwindow::kPendingUsers},
                      ProtectedCase{"tb_Aid", "widget_Calibration", Page::Calibration,
                                    ui::mainwindow::kPendingCalibration}),
    fixture::CaseName());

} // namespace
