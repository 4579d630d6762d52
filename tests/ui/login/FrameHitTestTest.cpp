/*
 * Checks the function that maps a point of the frameless login dialog to the frame region it lies
 * in. Each case is one point with its expected region, and the dialog size is fixed, so the cases
 * need no widget.
 */
#include "ui/login/FrameHitTest.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using ui::login::FrameRegion;

struct HitCase {
    QPoint pos;
    FrameRegion expected;
};

// Names the case in test output and in CTest.
void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.pos.x() << "," << c.pos.y();
}

// The login dialog's size; the bands lie strictly between 18 and 22 pixels from each edge.
const QSize kSize(420, 288);

class FrameHitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(FrameHitTest, pointOfTheDialog_fallsInItsRegion) {
    EXPECT_EQ(ui::login::frameRegionAt(GetParam().pos, kSize), GetParam().expected)
        << GetParam().pos.x() << "," << GetParam().pos.y();
}

// Distances 18 and 22 give Caption while 19 and 21 give Left, which pins both open ends of the
// band. On the right, x 400 is 420 - 400 = 20 pixels from the edge and x 402 only 18. A corner
// needs both coordinates in a band, as (20, 268) with 288 - 268 = 20.
INSTANTIATE_TEST_SUITE_P(
    Regions, FrameHitTest,
    ::testing::Values(
        HitCase{{200, 150}, FrameRegion::Caption}, HitCase{{5, 5}, FrameRegion::Caption},
        HitCase{{18, 150}, FrameRegion::Caption}, HitCase{{19, 150}, FrameRegion::Left},
        HitCase{{21, 150}, FrameRegion::Left}, HitCase{{22, 150}, FrameRegion::Caption},
        HitCase{{400, 150}, FrameRegion::Right}, HitCase{{402, 150}, FrameRegion::Caption},
        HitCase{{200, 20}, FrameRegion::Top}, HitCase{{200, 268}, FrameRegion::Bottom},
        HitCase{{20, 20}, FrameRegion::TopLeft}, HitCase{{400, 20}, FrameRegion::TopRight},
        HitCase{{20, 268}, FrameRegion::BottomLeft}, HitCase{{400, 268}, FrameRegion::BottomRight}),
    fixture::CaseName());

} // namespace
