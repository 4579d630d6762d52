/*
 * Checks the calibration view in three layers: the arithmetic of its projection and keys, the list
 * of items it draws, and the widget that holds the view state. The first two are plain functions,
 * so their results are compared without drawing anything. Scene tests fill an input with
 * calibration values or a live picture, build the scene and find items again by colour, kind or
 * first vertex. The widget tests send key events and switch the live display, then read back the
 * state.
 */
#include "view3d/CalibrationProjection.h"
#include "view3d/CalibrationScene.h"
#include "view3d/GLWidgetCalibration.h"

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>

using view3d::CalibrationViewState;
using view3d::DrawItem;

namespace {

// The order is left, right, bottom, top, as in the box itself; a swapped pair would still compile.
void expectBox(const view3d::OrthoBox& box, double left, double right, double bottom, double top) {
    EXPECT_DOUBLE_EQ(box.left, left);
    EXPECT_DOUBLE_EQ(box.right, right);
    EXPECT_DOUBLE_EQ(box.bottom, bottom);
    EXPECT_DOUBLE_EQ(box.top, top);
}

TEST(CalibrationProjection, workedValues) {
    // The visible box reaches 500 times the scale to either side, 80 times below and 600 times
    // above the centre. At scale 10 that is -5000 to 5000 and -800 to 6000. At scale 1 around
    // (300, -100) it is -200 to 800 and -180 to 500.
    expectBox(view3d::calibrationProjection({10, 0, 0, true}), -5000, 5000, -800, 6000);
    // Panned: the box moves with the centre.
    expectBox(view3d::calibrationProjection({1, 300, -100, true}), -200, 800, -180, 500);

    // The front zoom shows 500 beyond either end of the stretch from 0 to front2Start. For 5400
    // the width is 6400, so the scale is 6.4 and the centre 2700; 500 * 6.4 = 3200 to either side
    // gives -500 to 5900.
    const struct {
        int front2Start;
        float scale;
        double centreX;
        double visibleFrom, visibleTo;
    } fronts[] = {{5400, 6.4f, 2700, -500, 5900}, {21000, 22, 10500, -500, 21500}, {0, 1, 0, -500, 500}};
    for (const auto& f : fronts) {
        SCOPED_TRACE(f.front2Start);
        const view3d::FrontZoom zoom = view3d::frontZoom(f.front2Start);
        EXPECT_FLOAT_EQ(zoom.scale, f.scale);
        EXPECT_DOUBLE_EQ(zoom.centreX, f.centreX);
        const view3d::OrthoBox box = view3d::calibrationProjection({zoom.scale, zoom.centreX, 0, false});
        // The scale is a float and 6.4 has no exact value in it, so the edges are compared with a
        // tolerance.
        EXPECT_NEAR(box.left, f.visibleFrom, 1e-3);
        EXPECT_NEAR(box.right, f.visibleTo, 1e-3);
    }
}

TEST(CalibrationViewKeys, panAndZoomWithTheFloorOfOne) {
    // Plus and comma lower the scale by 1, which zooms in; minus and slash raise it. At exactly 1
    // zooming in does nothing, while 1.5 still loses a whole step and ends at 0.5. An unknown key
    // must report false and change nothing.
    const struct {
        int key;
        float scaleBefore;
        float scaleAfter;
        double dx, dy;
        bool handled;
    } cases[] = {
        {Qt::Key_Left, 10, 10, -100, 0, true},  {Qt::Key_Right, 10, 10, 100, 0, true},
        {Qt::Key_Up, 10, 10, 0, 100, true},     {Qt::Key_Down, 10, 10, 0, -100, true},
        {Qt::Key_Plus, 10, 9, 0, 0, true},      {Qt::Key_Comma, 10, 9, 0, 0, true},
        {Qt::Key_Plus, 1, 1, 0, 0, true},       {Qt::Key_Plus, 1.5f, 0.5f, 0, 0, true},
        {Qt::Key_Minus, 10, 11, 0, 0, true},    {Qt::Key_Slash, 1, 2, 0, 0, true},
        {Qt::Key_A, 10, 10, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " at scale " << c.scaleBefore);
        // Starts off centre, so a key that sets the centre instead of moving it would fail.
        CalibrationViewState view{c.scaleBefore, 200, 300, true};
        EXPECT_EQ(view3d::applyCalibrationKey(view, c.key), c.handled);
        EXPECT_FLOAT_EQ(view.scale, c.scaleAfter);
        EXPECT_DOUBLE_EQ(view.centreX, 200 + c.dx);
        EXPECT_DOUBLE_EQ(view.centreY, 300 + c.dy);
    }
}

// ---- the scene --------------------------------------------------------------------------------

std::vector<const DrawItem*> itemsOf(const std::vector<DrawItem>& scene, const QVector3D& colour,
                                     DrawItem::Kind kind) {
    // The result points into the scene passed in, so that vector must stay alive and unchanged
    // while the pointers are used. Callers keep it in a local variable.
    std::vector<const DrawItem*> found;
    for (const DrawItem& item : scene)
        if (item.colour == colour && item.kind == kind)
            found.push_back(&item);
    return found;
}

// Relies on the first vertex being the lower left corner; another vertex order would shift the
// result.
QPointF boxCentre(const DrawItem& box) {
    // The marker reaches 70 mm either side, 64 below and 104 above its point.
    return {box.vertices[0].x() + 70, box.vertices[0].y() + 64};
}

TEST(CalibrationScene, fineGridOfTheFrontLayoutOnlyUpToScaleFifteen) {
    // 15 and 16 lie on either side of the limit. The side layout keeps its fine grid even at 80,
    // and the coarse grid is expected in each case.
    const struct {
        bool side;
        float scale;
        bool fineGrid;
    } cases[] = {{false, 15, true}, {false, 16, false}, {false, 80, false}, {true, 80, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.side ? "side" : "front") << " scale " << c.scale);
        view3d::CalibrationSceneInput in;
        in.sideLayout = c.side;
        in.scale = c.scale;
        const auto scene = view3d::calibrationScene(in);
        EXPECT_EQ(itemsOf(scene, view3d::kFineGridColour, DrawItem::Kind::Lines).size(), c.fineGrid ? 1u : 0u);
        EXPECT_EQ(itemsOf(scene, view3d::kCoarseGridColour, DrawItem::Kind::Lines).size(), 1u);
    }
}

TEST(CalibrationScene, gridsLeaveOutTheirLineThroughTheOrigin) {
    view3d::CalibrationSceneInput in;
    const auto scene = view3d::calibrationScene(in);
    // at() throws when no such item exists, so a missing grid fails the test instead of reading
    // past the end.
    const DrawItem* fine = itemsOf(scene, view3d::kFineGridColour, DrawItem::Kind::Lines).at(0);
    // 99 vertical and 99 horizontal lines of i = -50 ... 49 without 0.
    EXPECT_EQ(fine->vertices.size(), 2u * 198);
    for (const QPointF& v : fine->vertices)
        EXPECT_FALSE(v.x() == 0 && std::abs(v.y()) > 3000) << "a vertical grid line at x = 0";
    // The axes scale with the zoom.
    const DrawItem* xAxis = itemsOf(scene, view3d::kXAxisColour, DrawItem::Kind::Lines).at(0);
    EXPECT_EQ(xAxis->vertices[0], QPointF(-10000, 0));
    EXPECT_EQ(xAxis->vertices[1], QPointF(10000, 0));
}

// Each side scanner stands where its height and offset put it (the left one on the left of
// the screen, as seen from the front scanner), and the first and last beams of its window run
// from there down to the floor.
TEST(CalibrationScene, sideScannersStandWhereTheirCalibrationMountsThem) {
    view3d::CalibrationSceneInput in;
    in.calibration.left.height = 3000;
    in.calibration.left.offset = -1600;
    in.calibration.left.setEnd(265);
    // The end is exclusive, so 264 up to 265 leaves a single beam.
    in.calibration.left.setStart(264); // one beam, straight down
    in.calibration.right.height = 3400;
    in.calibration.right.offset = 1800;
    const auto scene = view3d::calibrationScene(in);

    // Each side has its own colour, and the scanner's box is the one filled shape drawn in it.
    const auto leftBoxes = itemsOf(scene, view3d::kLeftColour, DrawItem::Kind::Quads);
    const auto rightBoxes = itemsOf(scene, view3d::kRightColour, DrawItem::Kind::Quads);
    ASSERT_EQ(leftBoxes.size(), 1u);
    ASSERT_EQ(rightBoxes.size(), 1u);
    EXPECT_EQ(boxCentre(*leftBoxes[0]), QPointF(-1600, 3000));
    EXPECT_EQ(boxCentre(*rightBoxes[0]), QPointF(1800, 3400));
    // The marker function has to name the very point where the scene draws the box.
    EXPECT_EQ(view3d::sideScannerMarker(true, in.calibration.left), QPointF(-1600, 3000));

    // The left window's only beam: from the scanner straight down to the floor.
    bool beamToFloor = false;
    for (const DrawItem& item : scene)
        if (item.kind == DrawItem::Kind::Lines && item.vertices.size() == 4 &&
            item.vertices[0] == QPointF(-1600, 3000))
            beamToFloor = std::abs(item.vertices[1].x() + 1600) < 1 && std::abs(item.vertices[1].y()) < 1;
    EXPECT_TRUE(beamToFloor);
}

TEST(CalibrationScene, liveScansAreDrawnMirroredAcrossTheLaneOnlyWhenGiven) {
    view3d::CalibrationSceneInput in;
    // Counted first with the same input, so the comparison shows what the live picture alone adds:
    // one item for the scan and one for the background.
    const std::size_t without = view3d::calibrationScene(in).size();
    engine::ScannerPicture left;
    left.scan = {{1708, 0}, {1000, 1200}};
    left.background = {{1708, 0}, {0, 0}};
    left.scans = 1;
    in.left = left;
    const auto scene = view3d::calibrationScene(in);
    EXPECT_EQ(scene.size(), without + 2);
    const DrawItem* points = nullptr;
    for (const DrawItem& item : scene)
        if (item.kind == DrawItem::Kind::Points)
            points = &item;
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->vertices.size(), 2u);
    // Mirroring changes the sign of x and leaves y: (1000, 1200) is drawn at (-1000, 1200).
    EXPECT_EQ(points->vertices[0], QPointF(-1708, 0));
    EXPECT_EQ(points->vertices[1], QPointF(-1000, 1200));
}

TEST(CalibrationScene, frontLayoutShowsTheWatchAreaAndWhereMeasuringStarts) {
    view3d::CalibrationSceneInput in;
    in.sideLayout = false;
    in.scale = 6.4f;
    // The watch area hangs below the scanner: 4600 - 1700 = 2900 is its lower edge, and it reaches
    // out to 6000. The start plane is a vertical line at 5400 from the floor to the scanner's
    // height.
    in.calibration.front.height = 4600;
    in.calibration.front.depthX = 6000;
    in.calibration.front.depthY = 1700;
    in.calibration.front.front2Start = 5400;
    const auto scene = view3d::calibrationScene(in);
    // The front scanner is drawn in the same colour as the left one. A size of 1 therefore also
    // shows that the side scanners are left out of this layout.
    const auto boxes = itemsOf(scene, view3d::kLeftColour, DrawItem::Kind::Quads);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxCentre(*boxes[0]), QPointF(0, 4600));
    // Both flags start false, so an item that is missing altogether fails the test too.
    bool watchArea = false, startPlane = false;
    for (const DrawItem& item : scene) {
        if (item.kind == DrawItem::Kind::LineStrip && item.vertices.size() == 3)
            watchArea = item.vertices[0] == QPointF(0, 2900) && item.vertices[1] == QPointF(6000, 2900) &&
                        item.vertices[2] == QPointF(6000, 4600);
        if (item.kind == DrawItem::Kind::Lines && item.vertices.size() == 2 &&
            item.vertices[0] == QPointF(5400, 0))
            startPlane = item.vertices[1] == QPointF(5400, 4600);
    }
    EXPECT_TRUE(watchArea);
    EXPECT_TRUE(startPlane);
}

// ---- the widget -------------------------------------------------------------------------------

TEST(GLWidgetCalibrationView, scaleResetsThePanAndKeysMoveIt) {
    GLWidgetCalibration view;
    EXPECT_FLOAT_EQ(view.viewState().scale, 10);
    EXPECT_TRUE(view.viewState().sideLayout);
    // keyClick() delivers the event straight to the widget, which needs no visible window for it.
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_Up);
    QTest::keyClick(&view, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(view.viewState().centreX, 100);
    EXPECT_DOUBLE_EQ(view.viewState().centreY, 100);
    EXPECT_FLOAT_EQ(view.viewState().scale, 9);
    view.setScale(6);
    EXPECT_DOUBLE_EQ(view.viewState().centreX, 0);
    EXPECT_DOUBLE_EQ(view.viewState().centreY, 0);
    // Comes after setScale(), since a centre set before it would be put back to 0.
    view.setCentreX(2700);
    EXPECT_DOUBLE_EQ(view.viewState().centreX, 2700);
}

TEST(GLWidgetCalibrationView, liveDisplaySwitchesTheUnitsPublishing) {
    // Declared before the view, so it is destroyed after it and the view's pointer stays valid to
    // the end.
    engine::LiveScans scans;
    GLWidgetCalibration view;
    view.setLiveDisplay(true);
    view.setLiveScans(&scans);
    EXPECT_TRUE(scans.watching()) << "a board given while live is watched at once";
    view.setLiveDisplay(false);
    EXPECT_FALSE(scans.watching());
    // Live is switched on again before the board is taken away, so it is the removal that ends the
    // watching and not the switch.
    view.setLiveDisplay(true);
    view.setLiveScans(nullptr);
    EXPECT_FALSE(scans.watching()) << "a board no longer shown is not filled";
}

} // namespace
