#pragma once

// What the calibration view draws, as plain vertex lists so the drawing rules can be checked
// without a display. Side layout: a cross-section of the lane as seen from the front scanner,
// so the left scanner stands on the left (screen x = -lane x), y up. Front layout: the strip
// along the lane, the front scanner at x = 0, the approaching vehicle's side to the right.
//
// Beyond the grid and the axes, each scanner is drawn where its calibration puts it, with the
// first and last beam of its window and, while the units show them, its latest scan and its
// background: a wrong height or offset shows at once as a floor that does not lie on the x
// axis, or as the two side scanners' floors not meeting.

#include "engine/LiveScans.h"
#include "engine/Calibration.h"

#include <QPointF>
#include <QVector3D>

#include <optional>
#include <vector>

namespace view3d {

struct DrawItem {
    enum class Kind {
        Lines,     // vertex pairs
        LineStrip, // one connected line
        Points,
        Quads,     // filled, four vertices each
    };
    Kind kind = Kind::Lines;
    QVector3D colour; // r, g, b in 0..1
    float size = 1;   // line width or point size, pixels
    std::vector<QPointF> vertices;
};

struct CalibrationSceneInput {
    bool sideLayout = true;
    float scale = 10;
    engine::LaneCalibration calibration;
    // The units' latest pictures while the live display is on.
    std::optional<engine::ScannerPicture> left;
    std::optional<engine::ScannerPicture> right;
    std::optional<engine::ScannerPicture> front;
};

// The items in drawing order: axes, fine grid, coarse grid, then per scanner its beam window,
// background, scan and marker.
std::vector<DrawItem> calibrationScene(const CalibrationSceneInput& input);

// Where a scanner's marker stands on the screen (its mounting point) in its layout.
QPointF sideScannerMarker(bool isLeft, const engine::ScannerCalibration& cal);
QPointF frontScannerMarker(const engine::FrontCalibration& cal);

// The colours of the design's drawing.
inline const QVector3D kXAxisColour{0, 1, 0};
inline const QVector3D kYAxisColour{1, 0.2f, 0};
inline const QVector3D kFineGridColour{0, 0.2f, 0};
inline const QVector3D kCoarseGridColour{0.8f, 0.8f, 0};
inline const QVector3D kLeftColour{0, 0, 1};  // also the front scanner
inline const QVector3D kRightColour{1, 0, 0};

} // namespace view3d
