/*
 * Checks GLWidget as a whole: the state a new widget starts in, and one picture rendered from a
 * passage of profiles. The drawing test sets profiles, eye and centre, grabs the framebuffer and
 * looks for the cloud's colour among the pixels. Without a valid GL context it skips itself
 * instead of failing.
 */
#include "view3d/GLWidget.h"

#include "ProfileBuilders.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QOpenGLContext>
#include <QSurfaceFormat>

namespace {

TEST(GLWidgetSetUp, newWidget_asksForMultisampledCompatibilityContextAndCarriesFrameStyle) {
    // Declared before the view so that it is destroyed after it. The other way round, the parent
    // would delete a child that lives on the stack.
    QWidget parent;
    GLWidget view(&parent);
    EXPECT_EQ(view.parentWidget(), &parent);
    EXPECT_EQ(view.format().profile(), QSurfaceFormat::CompatibilityProfile);
    EXPECT_GT(view.format().samples(), 1);
    EXPECT_EQ(view.styleSheet(), "border-style: outset;border-width: 2px;border-radius: 5px;"
                                 "border-color:rgb(0, 0, 127);");
    EXPECT_EQ(view.xRotation(), 0);
    EXPECT_EQ(view.yRotation(), 0);
    EXPECT_EQ(view.zRotation(), 0);
    EXPECT_TRUE(view.profiles().empty());
}

// Drawing is only checked where the platform gives a GL context (ctest runs it once more under
// Xvfb); the offscreen platform gives none, and every rule the drawing follows is checked as
// values elsewhere.
TEST(GLWidgetDrawing, passageInView_drawsBlueCloudOverBlackBackground) {
    GLWidget view;
    view.resize(320, 240);
    engine::ProfileList passage = view3d::testing::passage(10, 5500, -100);
    // Replaces the single point of each profile by 101 points at height 1500, from x = -1000 to
    // 1000, so the cloud covers a broad patch. Distances 5500 to 4600 have their middle at 5050,
    // which puts the patch between z = 450 and -450, in front of the eye at z = 3000.
    for (engine::SideProfile& profile : passage) {
        profile.points.clear();
        for (int x = -1000; x <= 1000; x += 20)
            profile.points.push_back({double(x), 1500});
    }
    view.setProfiles(passage, {});
    view.setEye(0, 1000, 3000);
    view.setCenter(0, 1000, 0);
    // Grabbed before the context is looked at, because a widget that was never shown gets its
    // context only when rendering is first asked for.
    const QImage image = view.grabFramebuffer();
    if (image.isNull() || !view.context() || !view.context()->isValid())
        GTEST_SKIP() << "no OpenGL context on this platform";
    bool blue = false;
    for (int y = 0; y < image.height() && !blue; ++y)
        for (int x = 0; x < image.width() && !blue; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Blue must clearly outweigh red and green together, so neither green nor yellow grid
            // lines can pass for the cloud.
            blue = c.blue() > 100 && c.blue() > 2 * (c.red() + c.green());
        }
    EXPECT_TRUE(blue);
    EXPECT_EQ(image.pixelColor(0, 0).red(), 0);
}

} // namespace
