/*
 * Checks the fixed grid lines that give the 3D view its scale. referenceGrid returns three line
 * sets, and their order matters because later sets are drawn over earlier ones. The test compares
 * the colour, the number of lines and both ends of each line.
 */
#include "view3d/ReferenceGrid.h"

#include "VectorMatchers.h"

#include <gtest/gtest.h>

namespace {

using view3d::LineSet;
using view3d::testing::Near;

TEST(ReferenceGrid, everyLine_hasItsColourAndCoordinatesInDrawingOrder) {
    const std::vector<LineSet> grid = view3d::referenceGrid();
    // The sizes are asserted, not just expected, since the indexing that follows would otherwise
    // run past the end.
    ASSERT_EQ(grid.size(), 3u);
    const QVector3D dim(0, 0.2f, 0);
    const QVector3D bright(0.8f, 0.8f, 0);

    // The ground grid: 60 lines along the lane at x = -3000 ... 2900, then 200 across it.
    const LineSet& ground = grid[0];
    EXPECT_THAT(ground.colour, Near(dim));
    ASSERT_EQ(ground.lines.size(), 260u);
    for (int i = 0; i < 60; ++i) {
        // Starts are included and ends are not: i = 59 gives x = 2900, so no line lies at 3000.
        EXPECT_THAT(ground.lines[i].from, Near(QVector3D(-3000 + 100 * i, 0, -10000))) << i;
        EXPECT_THAT(ground.lines[i].to, Near(QVector3D(-3000 + 100 * i, 0, 10000))) << i;
    }
    for (int i = 0; i < 200; ++i) {
        // Skips the 60 lines along the lane, which share the same vector.
        EXPECT_THAT(ground.lines[60 + i].from, Near(QVector3D(-3000, 0, -10000 + 100 * i))) << i;
        EXPECT_THAT(ground.lines[60 + i].to, Near(QVector3D(3000, 0, -10000 + 100 * i))) << i;
    }

    // The height grid in z = 0: 100 fine lines, then 10 metre lines over them.
    const struct {
        const LineSet& set;
        QVector3D colour;
        int count;
        int step;
    } heights[] = {{grid[1], dim, 100, 100}, {grid[2], bright, 10, 1000}};
    // Both sets start at x = -5000; the fine one ends at 4900 and the metre one at 4000. Each
    // metre line repeats a fine one, for example the second at -4000 and the eleventh fine line,
    // so it shows bright only because its set comes later.
    for (const auto& h : heights) {
        EXPECT_THAT(h.set.colour, Near(h.colour));
        ASSERT_EQ(h.set.lines.size(), std::size_t(h.count));
        for (int i = 0; i < h.count; ++i) {
            EXPECT_THAT(h.set.lines[i].from, Near(QVector3D(-5000 + h.step * i, 0, 0))) << i;
            EXPECT_THAT(h.set.lines[i].to, Near(QVector3D(-5000 + h.step * i, 6000, 0))) << i;
        }
    }
}

} // namespace
