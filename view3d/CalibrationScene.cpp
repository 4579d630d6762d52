#include "view3d/CalibrationScene.h"

#include "engine/Geometry.h"
#include "view3d/CalibrationProjection.h"

#include <cmath>

namespace view3d {
namespace {

using Kind = DrawItem::Kind;

// How far a beam of the window is drawn when it never reaches the floor: the scanners' range.
constexpr double kBeamReach = 10000;

// Brighter and paler forms of a scanner's colour, for its scan and its background.
QVector3D scanColour(const QVector3D& c) { return {0.3f + 0.7f * c.x(), 0.3f + 0.7f * c.y(), 0.3f + 0.7f * c.z()}; }
QVector3D backgroundColour(const QVector3D& c) { return {0.15f + 0.35f * c.x(), 0.15f + 0.35f * c.y(), 0.15f + 0.35f * c.z()}; }
QVector3D windowColour(const QVector3D& c) { return {0.2f + 0.5f * c.x(), 0.2f + 0.5f * c.y(), 0.2f + 0.5f * c.z()}; }
const QVector3D kWatchAreaColour{0.9f, 0.5f, 0};
const QVector3D kStartPlaneColour{0, 0.8f, 0.8f};

void line(DrawItem& item, double x0, double y0, double x1, double y1) {
    item.vertices.emplace_back(x0, y0);
    item.vertices.emplace_back(x1, y1);
}

DrawItem axes(const QVector3D& colour, double x0, double y0, double x1, double y1) {
    DrawItem item{Kind::Lines, colour, 1, {}};
    line(item, x0, y0, x1, y1);
    return item;
}

// Lines x = i * step for i in [first, last] (without i = 0) from y0 to y1, then lines
// y = i * step for i in [firstY, lastY] from x0 to x1.
DrawItem grid(const QVector3D& colour, int step, int first, int last, double y0, double y1,
              int firstY, int lastY, double x0, double x1) {
    DrawItem item{Kind::Lines, colour, 1, {}};
    for (int i = first; i <= last; ++i)
        if (i != 0)
            line(item, i * step, y0, i * step, y1);
    for (int i = firstY; i <= lastY; ++i)
        if (i != 0)
            line(item, x0, i * step, x1, i * step);
    return item;
}

// The design's marker: a box from 70 mm either side, 64 below and 104 above the point.
DrawItem marker(const QVector3D& colour, QPointF at) {
    const double x = at.x(), y = at.y();
    return {Kind::Quads,
            colour,
            1,
            {{x - 70, y - 64}, {x + 70, y - 64}, {x + 70, y + 104}, {x - 70, y + 104}}};
}

// How far along beam `beam` the floor lies below a scanner mounted at `height`.
double reachToFloor(int beam, int height) {
    const double down = engine::beamSin(beam);
    if (down <= 0 || height <= 0)
        return kBeamReach;
    return std::min(kBeamReach, height / down);
}

QPointF sideScreen(engine::LanePoint p) { return {-static_cast<double>(p.x), static_cast<double>(p.y)}; }
QPointF frontScreen(engine::LanePoint p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

// The first and last beam of a window of `count` beams, from the scanner at `at` to where
// endOf(k) puts the end of beam k.
template <typename EndOf>
void addWindow(std::vector<DrawItem>& items, const QVector3D& colour, QPointF at, int count, EndOf endOf) {
    if (count <= 0)
        return;
    DrawItem window{Kind::Lines, windowColour(colour), 1, {}};
    for (const int k : {0, count - 1}) {
        const QPointF end = endOf(k);
        line(window, at.x(), at.y(), end.x(), end.y());
    }
    items.push_back(std::move(window));
}

template <typename ToScreen>
void addPicture(std::vector<DrawItem>& items, const QVector3D& colour,
                const engine::ScannerPicture& picture, ToScreen toScreen) {
    if (!picture.background.empty()) {
        DrawItem background{Kind::LineStrip, backgroundColour(colour), 1, {}};
        for (const engine::LanePoint& p : picture.background)
            background.vertices.push_back(toScreen(p));
        items.push_back(std::move(background));
    }
    if (!picture.scan.empty()) {
        DrawItem scan{Kind::Points, scanColour(colour), 3, {}};
        for (const engine::LanePoint& p : picture.scan)
            scan.vertices.push_back(toScreen(p));
        items.push_back(std::move(scan));
    }
}

void addSideScanner(std::vector<DrawItem>& items, bool isLeft, const engine::ScannerCalibration& cal,
                    const std::optional<engine::ScannerPicture>& picture) {
    const QVector3D& colour = isLeft ? kLeftColour : kRightColour;
    const QPointF at = sideScannerMarker(isLeft, cal);
    addWindow(items, colour, at, cal.count, [&](int k) {
        const int beam = cal.start + k + cal.rotate;
        return sideScreen(engine::sideLivePoint(isLeft, cal, k, reachToFloor(beam, cal.height)));
    });
    if (picture)
        addPicture(items, colour, *picture, sideScreen);
    items.push_back(marker(colour, at));
}

void addFrontScanner(std::vector<DrawItem>& items, const engine::FrontCalibration& cal,
                     const std::optional<engine::ScannerPicture>& picture) {
    const QPointF at = frontScannerMarker(cal);
    // The watch area: a floor FrontY below the scanner meeting a wall FrontX along the lane.
    DrawItem watch{Kind::LineStrip, kWatchAreaColour, 1, {}};
    const double floorY = cal.height - cal.depthY;
    watch.vertices = {{0, floorY}, {static_cast<double>(cal.depthX), floorY},
                      {static_cast<double>(cal.depthX), static_cast<double>(cal.height)}};
    items.push_back(std::move(watch));
    // Where a measurement starts.
    DrawItem startPlane{Kind::Lines, kStartPlaneColour, 1, {}};
    line(startPlane, cal.front2Start, 0, cal.front2Start, cal.height);
    items.push_back(std::move(startPlane));

    addWindow(items, kLeftColour, at, cal.count, [&](int k) {
        const int beam = cal.start + k + cal.rotate;
        return frontScreen(engine::frontPoint(cal, k, reachToFloor(beam, cal.height)));
    });
    if (picture)
        addPicture(items, kLeftColour, *picture, frontScreen);
    items.push_back(marker(kLeftColour, at));
}

} // namespace

QPointF sideScannerMarker(bool isLeft, const engine::ScannerCalibration& cal) {
    // A range of 0 is the scanner itself.
    return sideScreen(engine::sideLivePoint(isLeft, cal, 0, 0));
}

QPointF frontScannerMarker(const engine::FrontCalibration& cal) {
    return {0, static_cast<double>(cal.height)};
}

std::vector<DrawItem> calibrationScene(const CalibrationSceneInput& in) {
    const double s = in.scale;
    std::vector<DrawItem> items;
    if (in.sideLayout) {
        items.push_back(axes(kXAxisColour, -1000 * s, 0, 1000 * s, 0));
        items.push_back(axes(kYAxisColour, 0, -100 * s, 0, 1000 * s));
        items.push_back(grid(kFineGridColour, 100, -50, 49, -1000, 8000, -50, 49, -3000, 3000));
        items.push_back(grid(kCoarseGridColour, 1000, -5, 4, -1000, 8000, -5, 4, -3000, 3000));
        addSideScanner(items, true, in.calibration.left, in.left);
        addSideScanner(items, false, in.calibration.right, in.right);
        return items;
    }
    items.push_back(axes(kXAxisColour, -100 * s, 0, 1000 * s, 0));
    items.push_back(axes(kYAxisColour, 0, -100 * s, 0, 600 * s));
    if (in.scale <= kFrontFineGridMaxScale)
        items.push_back(grid(kFineGridColour, 100, -10, 999, -4000, 32000, -10, 499, -15000, 15000));
    items.push_back(grid(kCoarseGridColour, 1000, -1, 29, -4000, 32000, -1, 29, -1000, 30000));
    addFrontScanner(items, in.calibration.front, in.front);
    return items;
}

} // namespace view3d
