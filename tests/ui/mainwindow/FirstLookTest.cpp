#include "WindowFixture.h"

#include "ui/mainwindow/StationResources.h"
#include "view3d/GLWidget.h"
#include "view3d/OutlineCamera.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace {

// WCAG contrast ratio of two colours (1 = none, 21 = black on white).
double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The window under the station's own style sheet, as the program shows it.
class FirstLookTest : public fixture::WindowTest {
protected:
    void SetUp() override {
        fixture::WindowTest::SetUp();
        qApp->setStyleSheet(ui::mainwindow::stationStyleSheet());
    }
    void TearDown() override {
        fixture::WindowTest::TearDown();
        qApp->setStyleSheet(QString());
    }
};

// The vehicle type list and its completions are read at the lane, the file dialogs' lists on
// the settings page: their entries need the contrast of normal text (4.5:1) against the list's
// own background.
TEST_F(FirstLookTest, lists_showTheirEntriesReadably) {
    loginAsUser();
    window().show();
    auto* types = child<QComboBox>("cb_VehicleType");
    types->showPopup();
    QTreeView fileList; // as a file dialog shows the files
    QAbstractItemView* lists[] = {types->view(), types->completer()->popup(), &fileList};
    for (QAbstractItemView* list : lists) {
        ASSERT_NE(list, nullptr);
        list->ensurePolished();
        const QPalette p = list->palette();
        EXPECT_GE(contrast(p.color(QPalette::Text), p.color(QPalette::Base)), 4.5)
            << p.color(QPalette::Text).name().toStdString() << " on "
            << p.color(QPalette::Base).name().toStdString();
    }
    types->hidePopup();
}

// "下一次测量" resets the passage and then asks for the front view: with nothing measured the
// view shows the empty lane from the start pose, not a look along the ground.
TEST_F(FirstLookTest, frontViewWithNothingMeasured_showsTheLaneFromTheStartPose) {
    loginAsUser();
    auto* view = child<GLWidget>("widget_3D");
    view->setEye(1, 2, 3);
    child<QPushButton>("pb_widget_3DFrontView")->click();
    EXPECT_EQ(view->eye(), view3d::initialPose().eye);
    EXPECT_EQ(view->center(), view3d::initialPose().centre);
}

} // namespace
