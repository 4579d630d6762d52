#pragma once

#include <QVector3D>

#include <vector>

// The reference grid the cloud stands on: a ground grid in y = 0 and a height grid in z = 0,
// with a brighter line every metre of height-grid width. Millimetres.
namespace view3d {

struct LineSegment {
    QVector3D from;
    QVector3D to;
};

struct LineSet {
    QVector3D colour; // r, g, b in 0..1
    std::vector<LineSegment> lines;
};

// The line sets in drawing order: the ground grid (lines along z, then lines along x), the fine
// height grid, the metre lines of the height grid.
std::vector<LineSet> referenceGrid();

inline const QVector3D kCloudColour{0.0f, 0.2f, 1.0f};

} // namespace view3d
