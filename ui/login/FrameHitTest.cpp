/*
 * Sorts a point of a window into corner, side or caption by its distance from the four edges.
 */
#include "ui/login/FrameHitTest.h"

namespace ui::login {

namespace {
constexpr int kBandInner = 18; // px from the edge, exclusive
constexpr int kBandOuter = 22; // px from the edge, exclusive

bool inBand(int fromEdge) {
    // Both limits are exclusive, so the whole distances that count are 19, 20 and 21.
    return fromEdge > kBandInner && fromEdge < kBandOuter;
}
} // namespace

FrameRegion frameRegionAt(QPoint pos, QSize size) {
    const bool left = inBand(pos.x());
    const bool right = inBand(size.width() - pos.x());
    const bool top = inBand(pos.y());
    const bool bottom = inBand(size.height() - pos.y());
    // Corners come before sides because a corner point lies in two bands: (20, 20) is in top and
    // left and must not end as Left.
    if (top && left)
        return FrameRegion::TopLeft;
    if (top && right)
        return FrameRegion::TopRight;
    if (bottom && left)
        return FrameRegion::BottomLeft;
    if (bottom && right)
        return FrameRegion::BottomRight;
    if (left)
        return FrameRegion::Left;
    if (right)
        return FrameRegion::Right;
    if (top)
        return FrameRegion::Top;
    if (bottom)
        return FrameRegion::Bottom;
    return FrameRegion::Caption;
}

} // namespace ui::login
