/*
 * Checks the camera of the 3D view from preset pose to projected point. A preset is worked out
 * from the measured height and length, then applied to a widget, where it also clears the
 * rotation. The matrix tests send single points through the model view and projection matrices and
 * compare where they land, so nothing is drawn. Poses are in millimetres and angles in sixteenths
 * of a degree, so a quarter turn is 1440.
 */
#include "view3d/GLWidget.h"
#include "view3d/OutlineCamera.h"
#include "view3d/PresetViews.h"

#include <gtest/gtest.h>

#include "VectorMatchers.h"

#include <QSignalSpy>
#include <QVector4D>

#include <cmath>

namespace {

using view3d::CameraPose;
using view3d::PresetView;
using view3d::testing::Near;

struct PresetCase {
    const char* name;
    PresetView view;
    float height;
    float length;
    // Matters when there is no height: a stored record is then viewed level from (0, 0, 10000),
    // while without one the start pose is used.
    bool recordShown;
    QVector3D eye;
    QVector3D centre;
    QVector3D up;
};

// A vehicle 4000 high is viewed from the front at half its height, so eye and centre both have y =
// 2000. From the top the eye's height is the length, 12000. The up vector is then -x, because y is
// the direction of view and can't serve as up.
const PresetCase kPresets[] = {
    // Nothing measured: the empty lane as at start, not an edge-on look along the ground.
    {"front before any measurement",
     PresetView::Front,
     0,
     0,
     false,
     {0, 3000, 8000},
     {0, 0, 0},
     {0, 1, 0}},
    {"front below 1 mm of height",
     PresetView::Front,
     0.5f,
     9100,
     false,
     {0, 3000, 8000},
     {0, 0, 0},
     {0, 1, 0}},
    {"front of a stored record without height",
     PresetView::Front,
     0,
     9100,
     true,
     {0, 0, 10000},
     {0, 0, 0},
     {0, 1, 0}},
    {"front of a measured vehicle",
     PresetView::Front,
     4000,
     9100,
     false,
     {0, 2000, 10000},
     {0, 2000, 0},
     {0, 1, 0}},
    {"top", PresetView::Top, 4000, 12000, false, {0, 12000, 0}, {0, 2000, 0}, {-1, 0, 0}},
    {"top without height", PresetView::Top, 0, 12000, false, {0, 12000, 0}, {0, 0, 0}, {-1, 0, 0}},
    {"left", PresetView::Left, 4000, 10000, true, {9000, 4000, 0}, {0, 2000, 0}, {0, 1, 0}},
};

TEST(PresetPose, tableOfViews_placesEyeCentreAndUp) {
    for (const PresetCase& c : kPresets) {
        const CameraPose pose = view3d::presetPose(c.view, c.height, c.length, c.recordShown);
        EXPECT_THAT(pose.eye, Near(c.eye)) << c.name;
        EXPECT_THAT(pose.centre, Near(c.centre)) << c.name;
        EXPECT_THAT(pose.up, Near(c.up)) << c.name;
    }
}

TEST(ApplyPresetView, turnedView_getsPresetPoseAndRotationClearedSilently) {
    for (const PresetCase& c : kPresets) {
        GLWidget view;
        // Three different non-zero angles, so an axis that is not cleared shows up and can be told
        // from the others.
        view.setXRotation(100);
        view.setYRotation(200);
        view.setZRotation(300);
        QSignalSpy xSpy(&view, &GLWidget::xRotationChanged);
        view3d::applyPresetView(view, c.view, c.height, c.length, c.recordShown);
        EXPECT_THAT(view.eye(), Near(c.eye)) << c.name;
        EXPECT_THAT(view.center(), Near(c.centre)) << c.name;
        EXPECT_THAT(view.up(), Near(c.up)) << c.name;
        EXPECT_EQ(view.xRotation(), 0) << c.name;
        EXPECT_EQ(view.yRotation(), 0) << c.name;
        EXPECT_EQ(view.zRotation(), 0) << c.name;
        EXPECT_EQ(xSpy.count(), 0) << c.name;
    }
}

TEST(CameraSetters, newWidgetThenSetters_startAtInitialPoseAndStoreEachVector) {
    GLWidget view;
    // The same pose as the front preset gives before any measurement.
    EXPECT_THAT(view.eye(), Near(QVector3D(0, 3000, 8000)));
    EXPECT_THAT(view.center(), Near(QVector3D(0, 0, 0)));
    EXPECT_THAT(view.up(), Near(QVector3D(0, 1, 0)));
    view.setEye(1, 2, 3);
    view.setCenter(4, 5, 6);
    view.setUp(7, 8, 9);
    EXPECT_THAT(view.eye(), Near(QVector3D(1, 2, 3)));
    EXPECT_THAT(view.center(), Near(QVector3D(4, 5, 6)));
    EXPECT_THAT(view.up(), Near(QVector3D(7, 8, 9)));
}

QVector3D transformed(const QMatrix4x4& m, const QVector3D& p) {
    // The fourth component 1 makes it a point, so the matrix's translation applies; with 0 it
    // would only be turned.
    return (m * QVector4D(p, 1)).toVector3DAffine();
}

// A camera 10 mm in front of the origin looking at it: the view adds another 10 mm of depth.
const CameraPose kCloseCamera{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}};

// The expected point is in eye space, where the camera looks along -z, so a more negative z is
// further away.
struct ModelViewCase {
    const char* name;
    view3d::Rotation rotation;
    QVector3D point;
    QVector3D expected;
};

TEST(ModelViewMatrix, tableOfRotations_turnsAboutZThenYThenXAfterTheCamera) {
    // The origin lands at -20: 10 from the camera's distance and 10 added by the view. The row "y
    // then x" tells the order, since turning about x first would leave (1, 0, 0) in place and end
    // at (0, 0, -21). Five degrees are 80 units and move (0, 0, -1) to about (-0.087, 0, -20.996).
    const ModelViewCase cases[] = {
        {"no rotation", {0, 0, 0}, {0, 0, 0}, {0, 0, -20}},
        {"no rotation, point off axis", {0, 0, 0}, {3, 4, 0}, {3, 4, -20}},
        {"quarter turn about y", {0, 1440, 0}, {1, 0, 0}, {0, 0, -21}},
        {"quarter turn about x", {1440, 0, 0}, {0, 1, 0}, {0, 0, -19}},
        {"quarter turn about z", {0, 0, 1440}, {1, 0, 0}, {0, 1, -20}},
        // y is applied to the point before x: (1,0,0) -> (0,0,-1) -> (0,1,0).
        {"y then x", {1440, 1440, 0}, {1, 0, 0}, {0, 1, -20}},
        {"5 degrees about y",
         {0, 80, 0},
         {0, 0, -1},
         {float(-std::sin(5 * M_PI / 180)), 0, float(-20 - std::cos(5 * M_PI / 180))}},
    };
    for (const ModelViewCase& c : cases)
        EXPECT_THAT(transformed(view3d::modelViewMatrix(kCloseCamera, c.rotation), c.point),
                    Near(c.expected))
            << c.name;
}

TEST(ModelViewMatrix, topPreset_looksDownWithLaneAlongScreenVertical) {
    const CameraPose top = view3d::presetPose(PresetView::Top, 4000, 12000, false);
    // Without a rotation the directions come from the pose alone. The ground point serves as the
    // reference, and the checks compare positions instead of fixing distances.
    const QMatrix4x4 m = view3d::modelViewMatrix(top, {});
    const QVector3D ground = transformed(m, {0, 0, 0});
    EXPECT_LT(ground.z(), transformed(m, {0, 4000, 0}).z());  // the roof is nearer the camera
    EXPECT_GT(transformed(m, {-1000, 0, 0}).y(), ground.y()); // -x points up the screen
    EXPECT_LT(transformed(m, {0, 0, 1000}).x(), ground.x());  // further along the lane: left
}

// Does the perspective division the graphics hardware would do. Visible points end between -1 and
// 1 on each axis, so an edge of the view maps to exactly -1 or 1.
QVector3D ndc(const QMatrix4x4& projection, const QVector3D& eyeSpace) {
    const QVector4D clip = projection * QVector4D(eyeSpace, 1);
    return clip.toVector3D() / clip.w();
}

struct ProjectionCase {
    const char* name;
    QMatrix4x4 (*projection)(int, int);
    int width;
    int height;
    float near;
    float far;
    // Width divided by height, where a height of 0 counts as 1: 300 by 0 gives 300 instead of a
    // division by zero.
    float aspect;
};

TEST(Projection, paintAndResize_have60DegreesAspectAndTheirDepthRange) {
    // Half of the 60 degree opening. At depth 10 the upper edge is at 10 * tan(30°), about 5.77;
    // the right edge is that times the aspect, about 7.70 for 800 by 600.
    const float t = float(std::tan(30 * M_PI / 180));
    const ProjectionCase cases[] = {
        {"paint", &view3d::paintProjection, 800, 600, 1, 90000, 800.0f / 600},
        {"paint with zero height", &view3d::paintProjection, 300, 0, 1, 90000, 300},
        {"resize", &view3d::resizeProjection, 640, 480, 0.1f, 100, 640.0f / 480},
        {"resize with zero height", &view3d::resizeProjection, 200, 0, 0.1f, 100, 200},
    };
    for (const ProjectionCase& c : cases) {
        const QMatrix4x4 p = c.projection(c.width, c.height);
        // The near plane has to map to -1 and the far plane to 1, which pins both ends of the
        // depth range.
        EXPECT_NEAR(ndc(p, {0, 0, -c.near}).z(), -1, 1e-4) << c.name;
        EXPECT_NEAR(ndc(p, {0, 0, -c.far}).z(), 1, 1e-4) << c.name;
        EXPECT_NEAR(ndc(p, {0, 10 * t, -10}).y(), 1, 1e-4) << c.name;
        EXPECT_NEAR(ndc(p, {10 * t * c.aspect, 0, -10}).x(), 1, 1e-4) << c.name;
    }
}

} // namespace
