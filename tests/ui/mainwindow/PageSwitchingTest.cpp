#include "ModalAnswerer.h"
#include "WindowFixture.h"

#include <QAbstractButton>

namespace {

class PageControlsTest : public fixture::WindowTest {};

using ui::mainwindow::kPageClosed;
using ui::mainwindow::kPageOpen;
using ui::mainwindow::Page;

struct SwitchCase {
    const char* button;
    const char* page;
    Page id;
};

class PageSwitchingTest : public fixture::WindowTest,
                          public ::testing::WithParamInterface<SwitchCase> {};

// An administrator's button press slides the page in; a second press slides it out again.
TEST_P(PageSwitchingTest, buttonTwice_opensThenClosesThePage) {
    const SwitchCase& c = GetParam();
    loginAsAdministrator();
    // The preview builds the report first; with no measurement it warns (answered here).
    fixture::ModalAnswerer answerer;
    auto* button = child<QAbstractButton>(c.button);
    auto* page = child<QWidget>(c.page);
    ASSERT_TRUE(button && page);

    button->click();
    EXPECT_TRUE(window().pages().isOpen(c.id));
    EXPECT_TRUE(arrives(page, kPageOpen)) << c.page;

    button->click();
    EXPECT_FALSE(window().pages().isOpen(c.id));
    EXPECT_TRUE(arrives(page, kPageClosed)) << c.page;
    EXPECT_FALSE(window().pages().changeUserOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PageSwitchingTest,
    ::testing::Values(SwitchCase{"tb_ReportQuery", "widget_ReportQuery", Page::ReportQuery},
                      SwitchCase{"tb_UserManagement", "widget_Users", Page::Users},
                      SwitchCase{"tb_SystemSetting", "widget_SystemSetting", Page::SystemSetting},
                      SwitchCase{"tb_Aid", "widget_Calibration", Page::Calibration},
                      SwitchCase{"tb_Preview", "widget_PrintPreview", Page::PrintPreview}),
    fixture::CaseName());

// The pages' own close buttons close them.
TEST_F(PageControlsTest, pageCloseButtons_closeTheirPages) {
    loginAsUser();
    fixture::ModalAnswerer answerer;
    const struct {
        const char* open;
        const char* close;
        const char* page;
    } cases[] = {{"tb_ReportQuery", "pb_back", "widget_ReportQuery"},
                 {"tb_Preview", "pb_PreviewClose", "widget_PrintPreview"}};
    for (const auto& c : cases) {
        child<QAbstractButton>(c.open)->click();
        ASSERT_TRUE(arrives(child<QWidget>(c.page), kPageOpen)) << c.page;
        child<QAbstractButton>(c.close)->click();
        EXPECT_TRUE(arrives(child<QWidget>(c.page), kPageClosed)) << c.page;
    }
}

// "关闭预览" closes the preview whenever it stands above the Escape line, also when its flag
// already says closed (a page caught on its way).
TEST_F(PageControlsTest, previewClose_closesAPreviewAboveTheLineWhateverItsFlag) {
    loginAsUser();
    auto* preview = child<QWidget>("widget_PrintPreview");
    for (const QRect place : {kPageOpen, QRect(0, 150, 1280, 720), QRect(0, 250, 1280, 720)}) {
        preview->setGeometry(place);
        ASSERT_FALSE(window().pages().isOpen(Page::PrintPreview));
        window().PreviewClose();
        EXPECT_FALSE(window().pages().isOpen(Page::PrintPreview));
        // Below the line it is left where it is.
        EXPECT_TRUE(arrives(preview, place.y() < 200 ? kPageClosed : place)) << place.y();
    }
}

// "最大化" enlarges the 3D view and a second press puts it back where it was.
TEST_F(PageControlsTest, maximise3D_twice_returnsToItsPlace) {
    loginAsUser();
    auto* view = child<QWidget>("widget_3D");
    const QRect before = view->geometry();
    child<QAbstractButton>("pb_widget_3DMax")->click();
    EXPECT_TRUE(arrives(view, ui::mainwindow::kView3DMaximized));
    child<QAbstractButton>("pb_widget_3DMax")->click();
    EXPECT_TRUE(arrives(view, before));
}

// "三维轮廓" off disables the three view presets, on enables them again.
TEST_F(PageControlsTest, view3DCheckBox_enablesThePresets) {
    loginAsUser();
    auto* box = child<QAbstractButton>("cb_3d2d");
    for (bool checked : {false, true}) {
        box->setChecked(checked);
        for (const char* name :
             {"pb_widget_3DFrontView", "pb_widget_3DMaxTopView", "pb_widget_3DMaxLeftView"})
            EXPECT_EQ(child<QWidget>(name)->isEnabled(), checked) << name;
    }
}

} // namespace
