// The calibration page beyond storing its boxes: each value reaches the ini file, the engine and
// the view at once, the radio buttons switch the view's layout and zoom, and the start button
// switches the live scans.

#include "WindowFixture.h"

#include "engine/Profilon.h"
#include "platform/IniFile.h"
#include "ui/mainwindow/CalibrationPage.h"
#include "view3d/GLWidgetCalibration.h"

#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

class CalibrationPageTest : public fixture::WindowTest {
protected:
    int iniValue(const char* key) {
        return platform::IniFile("RAZ4odevIzaruv.ini").readInt("Calibration", key, -99999);
    }
    GLWidgetCalibration* view() { return child<GLWidgetCalibration>("widget_2D"); }
};

TEST_F(CalibrationPageTest, eachValueReachesTheIniFileTheEngineAndTheView) {
    loginAsAdministrator();
    const engine::LaneCalibration before = window().engine().config().lane;
    const struct {
        const char* box;
        const char* key;
        int value;
        int (*engineValue)(const engine::LaneCalibration&);
    } cases[] = {
        {"sb_LeftScannerHeight", "HeightLeft", 3050, [](const engine::LaneCalibration& c) { return c.left.height; }},
        {"sb_LeftScannerOffsetX", "OffsetLeft", -1650, [](const engine::LaneCalibration& c) { return c.left.offset; }},
        {"sb_RightScannerOffsetX", "OffsetRight", 1750, [](const engine::LaneCalibration& c) { return c.right.offset; }},
        {"sb_RightScannerEnd", "RightEnd", 480, [](const engine::LaneCalibration& c) { return c.right.count; }},
        {"sb_FrontScannerRotate", "FrontRotate", -4, [](const engine::LaneCalibration& c) { return c.front.rotate; }},
        {"sb_FrontX", "FrontX", 7000, [](const engine::LaneCalibration& c) { return c.front.depthX; }},
        {"sb_Front2Start", "Front2Start", 21000, [](const engine::LaneCalibration& c) { return c.front.front2Start; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        child<QSpinBox>(c.box)->setValue(c.value);
        EXPECT_EQ(iniValue(c.key), c.value);
        const engine::LaneCalibration engineNow = window().engine().config().lane;
        const engine::LaneCalibration shown = view()->calibration();
        if (std::string(c.key) == "RightEnd") {
            // The window keeps its count in step with the new end.
            EXPECT_EQ(c.engineValue(engineNow), 480 - before.right.start);
            EXPECT_EQ(shown.right.count, 480 - 265) << "the view draws the page's own start";
        } else {
            EXPECT_EQ(c.engineValue(engineNow), c.value);
            EXPECT_EQ(c.engineValue(shown), c.value);
        }
    }
    EXPECT_EQ(window().engine().front2Start(), 21000) << "the next evaluation's distance";

    // A new window starts with what the page wrote.
    window_ = makeWindow();
    EXPECT_EQ(child<QSpinBox>("sb_LeftScannerOffsetX")->value(), -1650);
    EXPECT_EQ(window().engine().config().lane.left.offset, -1650);
    EXPECT_EQ(view()->calibration().front.depthX, 7000);
}

// The view starts with the page's defaults for keys the ini file does not have, as the boxes
// show them, not with the engine's own defaults.
TEST_F(CalibrationPageTest, viewDrawsWhatTheBoxesShow) {
    loginAsAdministrator();
    EXPECT_EQ(view()->calibration().left.offset, -1700);
    EXPECT_EQ(view()->calibration().front.height, 4600);
    EXPECT_EQ(view()->calibration().front.front2Start, 5400);
    EXPECT_EQ(iniValue("OffsetLeft"), -99999) << "filling the boxes writes nothing";
}

TEST_F(CalibrationPageTest, radioButtonsSwitchLayoutAndZoom) {
    loginAsAdministrator();
    auto* side = child<QRadioButton>("rb_SideScanner");
    auto* front = child<QRadioButton>("rb_FrontScanner");
    ASSERT_TRUE(side->isChecked());
    EXPECT_FLOAT_EQ(view()->viewState().scale, 10) << "the view's own start";

    front->setChecked(true); // both buttons toggle; the front slot runs last
    EXPECT_FALSE(view()->viewState().sideLayout);
    EXPECT_FLOAT_EQ(view()->viewState().scale, 6.4f) << "Front2Start 5400";
    EXPECT_DOUBLE_EQ(view()->viewState().centreX, 2700);

    side->setChecked(true);
    EXPECT_TRUE(view()->viewState().sideLayout);
    EXPECT_FLOAT_EQ(view()->viewState().scale, 6);
    EXPECT_DOUBLE_EQ(view()->viewState().centreX, 0);

    child<QSpinBox>("sb_Front2Start")->setValue(21000);
    front->setChecked(true);
    EXPECT_FLOAT_EQ(view()->viewState().scale, 22);
    EXPECT_DOUBLE_EQ(view()->viewState().centreX, 10500);
}

TEST_F(CalibrationPageTest, startButtonSwitchesTheLiveScans) {
    loginAsAdministrator();
    auto* start = child<QToolButton>("tb_StartCalibration");
    EXPECT_EQ(start->text(), QString::fromUtf8("启动雷达"));
    EXPECT_FALSE(view()->liveDisplay());
    start->click();
    EXPECT_TRUE(view()->liveDisplay());
    EXPECT_EQ(start->text(), QString::fromUtf8("暂停雷达"));
    start->click();
    EXPECT_FALSE(view()->liveDisplay());
    EXPECT_EQ(start->text(), QString::fromUtf8("启动雷达"));
}

} // namespace
