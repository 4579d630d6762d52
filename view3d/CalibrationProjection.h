#pragma once

// Zoom, pan and projection of the calibration view, free of any GL so they can be checked
// without a display. Millimetres; the scale is millimetres per unit of the projection box
// (the box is 1000 units wide and 680 high).
namespace view3d {

struct CalibrationViewState {
    float scale = 10;
    double centreX = 0;
    double centreY = 0;
    bool sideLayout = true;
};

// The orthographic box: 500 units either side of the centre, 80 below it and 600 above it.
struct OrthoBox {
    double left = 0;
    double right = 0;
    double bottom = 0;
    double top = 0;
};
OrthoBox calibrationProjection(const CalibrationViewState& view);

// The keys the view answers (Qt key codes): arrows pan by 100 mm, "+" and "," zoom in down to
// scale 1, "-" and "/" zoom out. Returns whether the key changed the view.
bool applyCalibrationKey(CalibrationViewState& view, int key);

// The zoom for front-scanner calibration: the strip starts 500 mm behind the scanner and
// reaches past the distance from the scanner to where a measurement starts (mm).
struct FrontZoom {
    float scale = 1;
    double centreX = 0;
};
FrontZoom frontZoom(int front2Start);

// The scales the page sets for the side layout and, without a front distance, the front one.
inline constexpr float kSideScale = 6;
inline constexpr float kFrontScale = 80;

// Above this scale the front layout leaves out its 100 mm grid.
inline constexpr float kFrontFineGridMaxScale = 15;

} // namespace view3d
