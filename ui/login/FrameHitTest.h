#pragma once

#include <QPoint>
#include <QSize>

namespace ui::login {

// Where a point of a frameless window lies for the window system: the caption (drag area) or,
// in a band strictly between 18 and 22 pixels from an edge, that border or corner. The main
// window uses the same rule.
enum class FrameRegion {
    Caption,
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// pos relative to the window's frame.
FrameRegion frameRegionAt(QPoint pos, QSize size);

} // namespace ui::login
