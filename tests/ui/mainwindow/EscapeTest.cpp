/*
 * Checks which pages Escape slides away, in which order, and where they end up. The tests open
 * pages by clicking their buttons, wait with arrives() until they have landed, and then attach a
 * SlideLog, so the log holds the slides Escape starts and not the opening ones. The order is
 * compared right after the key press, the final places after waiting again. A parameterised test
 * covers pairs of open pages; the others cover the change-user page and a window with nothing
 * open.
 */
#include "ModalAnswerer.h"
#include "WindowFixture.h"

#include <QAbstractButton>

#include <vector>

namespace {

class EscapeOtherTest : public fixture::WindowTest {};

using ui::mainwindow::kPageClosed;
using ui::mainwindow::kPageOpen;

// Records which widgets start sliding, in order.
struct SlideLog {
    // Object names in the order the slides began; a widget that slides twice appears twice.
    std::vector<QString> names;
    // The lambda keeps a pointer to this log and the connection has no receiver object to end it,
    // so the log must stay in place for as long as the navigator may start slides.
    void attach(ui::mainwindow::PageNavigator& nav) {
        QObject::connect(&nav, &ui::mainwindow::PageNavigator::slideStarted,
                         [this](QWidget* w, QRect) { names.push_back(w->objectName()); });
    }
};

struct EscapeCase {
    const char* first; // opened first
    const char* second;
    // Object names of the pages the two buttons open, in the same order: tb_Aid, for one, opens
    // widget_Calibration.
    const char* firstPage;
    const char* secondPage;
    std::vector<QString> closeOrder; // Escape's own order, whatever the opening order
};

class EscapeTest : public fixture::WindowTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeTest, escapeWithTwoPagesOpen_closesBothInItsOrder) {
    // The preview builds the report first; with no measurement it warns (answered here).
    fixture::ModalAnswerer answerer;
    const EscapeCase& c = GetParam();
    // An ordinary user's click on a protected page brings down the change-user page instead, so
    // this needs the administrator.
    loginAsAdministrator();
    child<QAbstractButton>(c.first)->click();
    child<QAbstractButton>(c.second)->click();
    ASSERT_TRUE(arrives(child<QWidget>(c.firstPage), kPageOpen));
    ASSERT_TRUE(arrives(child<QWidget>(c.secondPage), kPageOpen));

    SlideLog log;
    log.attach(window().pages());
    QTest::keyClick(&window(), Qt::Key_Escape);

    // There is no wait before this check: both slides must start while the key press is handled.
    // Comparing whole lists also rejects an extra or repeated slide.
    EXPECT_EQ(log.names, c.closeOrder);
    EXPECT_TRUE(arrives(child<QWidget>(c.firstPage), kPageClosed)) << c.firstPage;
    EXPECT_TRUE(arrives(child<QWidget>(c.secondPage), kPageClosed)) << c.secondPage;
    EXPECT_EQ(window().pages().pendingPage(), ui::mainwindow::kPendingNone);
}

// Together the pairs fix report query before system setting before users, and print preview before
// calibration.
INSTANTIATE_TEST_SUITE_P(
    Pairs, EscapeTest,
    ::testing::Values(EscapeCase{"tb_SystemSetting",
                                 "tb_ReportQuery",
                                 "widget_SystemSetting",
                                 "widget_ReportQuery",
                                 {"widget_ReportQuery", "widget_SystemSetting"}},
                      EscapeCase{"tb_Aid",
                                 "tb_Preview",
                                 "widget_Calibration",
                                 "widget_PrintPreview",
                                 {"widget_PrintPreview", "widget_Calibration"}},
                      EscapeCase{"tb_UserManagement",
                                 "tb_SystemSetting",
                                 "widget_Users",
                                 "widget_SystemSetting",
                                 {"widget_SystemSetting", "widget_Users"}}),
    fixture::CaseName());

// With a page open and the change-user page dropped down over it (an ordinary user asked for a
// protected page), Escape closes the page, then folds the change-user page and forgets the
// request.
TEST_F(EscapeOtherTest, escapeWithChangeUserOpen_closesPageThenFoldsChangeUser) {
    loginAsUser();
    child<QAbstractButton>("tb_ReportQuery")->click();
    child<QAbstractButton>("tb_SystemSetting")->click();
    ASSERT_TRUE(arrives(child<QWidget>("widget_ChangeUser"), ui::mainwindow::kChangeUserOpen));
    ASSERT_TRUE(arrives(child<QWidget>("widget_ReportQuery"), kPageOpen));

    SlideLog log;
    log.attach(window().pages());
    QTest::keyClick(&window(), Qt::Key_Escape);

    // Here the page opened first also closes first, unlike in the pairs above, so closing in
    // reverse opening order would fail.
    const std::vector<QString> expected{"widget_ReportQuery", "widget_ChangeUser"};
    EXPECT_EQ(log.names, expected);
    EXPECT_EQ(window().pages().pendingPage(), ui::mainwindow::kPendingNone);
    EXPECT_TRUE(arrives(child<QWidget>("widget_ChangeUser"), ui::mainwindow::kChangeUserFolded));
    EXPECT_TRUE(arrives(child<QWidget>("widget_ReportQuery"), kPageClosed));
}

// Escape with nothing open slides nothing.
TEST_F(EscapeOtherTest, escapeWithNothingOpen_slidesNothing) {
    loginAsUser();
    SlideLog log;
    log.attach(window().pages());
    QTest::keyClick(&window(), Qt::Key_Escape);
    // Even a slide from the parked place to itself would be logged and fail here.
    EXPECT_TRUE(log.names.empty());
}

} // namespace
