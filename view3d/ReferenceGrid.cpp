/*
 * Builds the fixed line sets of the reference grid from loops whose upper bounds are exclusive, so
 * no line is drawn at the far positive edge: the ground's x runs from -3000 to 2900.
 */
#include "view3d/ReferenceGrid.h"

namespace view3d {

namespace {
const QVector3D kGridColour{0.0f, 0.2f, 0.0f};
const QVector3D kMetreLineColour{0.8f, 0.8f, 0.0f};

LineSet groundGrid() {
    LineSet set{kGridColour, {}};
    for (int x = -3000; x < 3000; x += 100)
        set.lines.push_back({{float(x), 0, -10000}, {float(x), 0, 10000}});
    for (int z = -10000; z < 10000; z += 100)
        set.lines.push_back({{-3000, 0, float(z)}, {3000, 0, float(z)}});
    return set;
}

// A step of 100 gives 100 lines, x from -5000 to 4900; a step of 1000 gives 10, each coinciding
// with a fine line.
LineSet heightGrid(const QVector3D& colour, int step) {
    LineSet set{colour, {}};
    for (int x = -5000; x < 5000; x += step)
        set.lines.push_back({{float(x), 0, 0}, {float(x), 6000, 0}});
    return set;
}
} // namespace

std::vector<LineSet> referenceGrid() {
    return {groundGrid(), heightGrid(kGridColour, 100), heightGrid(kMetreLineColour, 1000)};
}

} // namespace view3d
