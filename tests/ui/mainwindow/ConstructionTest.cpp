/*
 * Checks the main window as an ordinary user's login leaves it: frame and size, parked pages,
 * hidden controls, and which page holds which control. Widgets are looked up by object name
 * through child(), so renaming one breaks these tests. The Ctrl+Alt+T test then sends key presses
 * to the window and follows one button. The LED board test has its own fixture class and depends
 * on order: it writes the ini file, then logs in and shows the window, then polls for the board's
 * window.
 */
#include "WindowFixture.h"

#include <QApplication>
#include <QTabWidget>

#include <fstream>

namespace {

class ConstructionTest : public fixture::WindowTest {};

TEST_F(ConstructionTest, construction_givesTheFramelessFixedWindow) {
    loginAsUser();
    NoFramMain& w = window();
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(w.minimumSize(), QSize(1280, 720));
    EXPECT_EQ(w.maximumSize(), QSize(1280, 720));
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8(kMainWindowTitle));
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_EQ(child<QLineEdit>("le_surveyor")->text(), QStringLiteral("test"));
    EXPECT_EQ(child<QTabWidget>("tabWidget_Setting")->currentIndex(), 2);
    EXPECT_EQ(child<QTabWidget>("tabWidget_Setting")->tabText(2), QStringLiteral("  设备参数  "));
}

// Every page starts parked below the window, the change-user page folded.
TEST_F(ConstructionTest, construction_parksEveryPage) {
    loginAsUser();
    const struct {
        const char* name;
        QRect place;
    } pages[] = {
        {"widget_ReportQuery", ui::mainwindow::kPageClosed},
        {"widget_Users", ui::mainwindow::kPageClosed},
        {"widget_SystemSetting", ui::mainwindow::kPageClosed},
        {"widget_Calibration", ui::mainwindow::kPageClosed},
        {"widget_PrintPreview", ui::mainwindow::kPageClosed},
        {"widget_ChangeUser", ui::mainwindow::kChangeUserFolded},
        {"widget_3D", ui::mainwindow::kView3DNormal},
    };
    for (const auto& p : pages) {
        auto* page = child<QWidget>(p.name);
        ASSERT_NE(page, nullptr) << p.name;
        // geometry() is relative to the parent widget, so the expected place holds only for a
        // direct child of the window, which the next check pins.
        EXPECT_EQ(page->geometry(), p.place) << p.name;
        EXPECT_EQ(page->parentWidget(), &window()) << p.name;
    }
}

// The hidden controls stay hidden until the workflow or a key shows them.
TEST_F(ConstructionTest, construction_hidesTheWorkflowOnlyControls) {
    loginAsUser();
    // isHidden() reads the control's own flag. Testing isVisible() instead would prove nothing
    // while the window itself is not shown, since its children are then invisible too.
    for (const char* name : {"tb_TestOffline", "cb_StartAxis", "label_StartEndAxis",
                             "widget_FrontImage", "widget_RearImage", "wrongname", "wrongpwd"})
        EXPECT_TRUE(child<QWidget>(name)->isHidden()) << name;
}

// Later work finds its controls by these names, on these pages.
TEST_F(ConstructionTest, construction_placesTheNamedControlsOnTheirPages) {
    loginAsUser();
    const struct {
        const char* page; // "" = the measuring page (the window itself)
        // Unfilled entries are null: the print preview's three names leave five, which the loop
        // skips. A ninth name needs a larger array.
        const char* names[8];
    } groups[] = {
        {"",
         {"tb_SystemInit", "tb_BuildBackground", "tb_Start", "tb_save", "tb_print", "tb_next",
          "RoundBar6", "lb_InfoLabel"}},
        {"",
         {"le_plateNo", "cb_PlateNoType", "le_VIN", "cb_VehicleType", "cb_CheckType",
          "le_VehicleOwner", "le_CheckNo", "le_Serialnumber"}},
        {"",
         {"le_length_m", "le_width_m", "le_height_m", "le_AxisDis4_m", "tb_GetWeight",
          "tb_FrontScaner", "tb_back", "tb_gonext"}},
        {"widget_ReportQuery",
         {"platenumberquery", "vinquery", "datestart", "dateend", "pb_Query", "pb_Reset",
          "pb_Select", "tableView"}},
        {"widget_SystemSetting",
         {"edit_department", "edit_linecode", "btnTab2_confirm", "cb_ConnectNet", "lejkxlh",
          "rb_MeasureMethod2", "edit_LimitVelocity", "le_ImagePath"}},
        {"widget_Calibration",
         {"widget_2D", "tb_StartCalibration", "rb_SideScanner", "rb_FrontScanner",
          "sb_LeftScannerHeight", "sb_RightScannerRotate", "sb_FrontFilterNum", "sb_Front2Start"}},
        {"widget_PrintPreview", {"webView4Print", "pb_PreviewPrint", "pb_PreviewClose"}},
    };
    for (const auto& g : groups) {
        QWidget* page = *g.page ? child<QWidget>(g.page) : &window();
        ASSERT_NE(page, nullptr) << g.page;
        for (const char* name : g.names) {
            if (name == nullptr)
                continue;
            // findChild() searches the whole subtree, so a control nested in a frame or tab of the
            // page counts as being on it.
            EXPECT_NE(page->findChild<QWidget*>(QString::fromLatin1(name)), nullptr)
                << name << " on " << g.page;
        }
    }
}

TEST_F(ConstructionTest, ctrlAltT_togglesTheOfflineTestButton) {
    loginAsUser();
    auto* button = child<QWidget>("tb_TestOffline");
    // The button starts hidden: the first press shows it (isHidden() false), the second hides it
    // again (true).
    for (bool hiddenAfter : {false, true}) {
        QTest::keyClick(&window(), Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(button->isHidden(), hiddenAfter);
    }
    QTest::keyClick(&window(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(button->isHidden()) << "Ctrl+T alone must not show it";
}

} // namespace

namespace {

class LedBoardWindowPlace : public fixture::WindowTest {};

// "LED/ShowBoard": the SDK board's window opens with the main window, beside it, never over
// its toolbar (系统启动, 创建背景).
TEST_F(LedBoardWindowPlace, shownWithTheMainWindow_standsBesideIt) {
    fixture::writeLoopbackScannerIni("RAZ4odevIzaruv.ini");
    // Append mode keeps the scanner settings just written; a plain open would truncate them. The
    // temporary stream closes at the end of the statement, so the section is on disk before the
    // login.
    std::ofstream("RAZ4odevIzaruv.ini", std::ios::app) << "[LED]\nLEDType=1\nShowBoard=1\n";
    loginAsUser();
    window().move(0, 0);
    window().show();
    QWidget* board = nullptr;
    // The board is a top-level window, found by its title. The assertion also guards the
    // dereference of board below.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->windowTitle() == QStringLiteral("LED屏") && w->isVisible())
                    board = w;
            return board != nullptr;
        },
        3000));
    // Frame geometry counts title bar and borders. With the main window's frame covering x 0 to
    // 1279, a board frame starting at 1280 passes and one at 1279 overlaps by a column.
    EXPECT_FALSE(board->frameGeometry().intersects(window().frameGeometry()))
        << board->frameGeometry().x() << "," << board->frameGeometry().y();
}

} // namespace
