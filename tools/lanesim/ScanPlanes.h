#pragma once

// The lane's three scan planes and the beams in them.
//
// Side planes: vertical, across the lane at lane position Front2Start; u is the lateral lane
// coordinate x. Front plane: vertical, along the lane at x = 0; u is the lane position (the
// horizontal distance from the front scanner, growing away from it, i.e. towards the arriving
// vehicles).

#include "engine/Types.h"
#include "tools/lanesim/LaneConfig.h"
#include "tools/lanesim/RayCast.h"
#include "tools/lanesim/VehicleModel.h"

#include <span>
#include <vector>

namespace lanesim {

// Beam k of the window points at theta = beamAngle(Start + k + Rotate); a range d lands at
// x = (left ? d : -d)*cos(theta) - Offset, y = Height - d*sin(theta), as the station converts it.
std::vector<Ray> sideBeamRays(bool isLeft, const engine::ScannerCalibration& cal);
// Front beam k: lane position -d*cos(theta), height HeightFront - d*sin(theta).
std::vector<Ray> frontBeamRays(const engine::FrontCalibration& cal);

// The boxes a side plane cuts when it lies zCut behind the vehicle's front face, as (x, y)
// rectangles; the vehicle stands lateralOffset to +x of the lane centre. Appends to out.
void appendSideSection(std::span<const Box> boxes, double zCut, double lateralOffset,
                       std::vector<PlaneRect>& out);
// The boxes the front plane cuts with the vehicle's front face at lane position frontPosition,
// as (lane position, y) rectangles. Appends to out.
void appendFrontSection(std::span<const Box> boxes, double frontPosition, double lateralOffset,
                        std::vector<PlaneRect>& out);
// The gantry walls on both sides of the lane, in a side plane. Appends to out.
void appendSideWalls(const StaticLane& lane, std::vector<PlaneRect>& out);

} // namespace lanesim
