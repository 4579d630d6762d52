#pragma once

// The simulator's own models of the two front scanners that report their scans as they are: a
// SICK LMS (CoLa A over TCP) and a Leuze RSL 430 (UDP datagrams). Both hang HeightFront mm above
// the lane at lane position 0 and scan the vertical plane along the lane, like the ROD4 front
// scanner; written from the makers' descriptions, not from the station's tables.

#include "tools/lanesim/RayCast.h"

#include <vector>

namespace lanesim {

// Section LidarType, Front: which scanner stands at the front (the station's model numbers).
enum class FrontScannerKind { Rod4 = 0, SickLms = 2, Rsl430 = 3 };

// SICK LMS: angles in 1/10000 degree, -5 to 185 degrees of its field; 90 degrees is the
// scanner's straight ahead, here straight down, and the angle grows towards the arriving
// vehicles. The simulated scanner traces its whole field at 1/6 degree.
inline constexpr int kSickFieldStart = -50000;  // 1/10000 degree
inline constexpr int kSickFieldStop = 1850000;  // 1/10000 degree
inline constexpr int kSickFieldBeams = 1141;    // (185 - -5) * 6 + 1
inline constexpr int kSickStraightDown = 900000; // 1/10000 degree
double sickBeamAngle(int beam);                 // 1/10000 degree of field beam 0..1140
std::vector<Ray> sickFieldRays(int height);

// RSL 430 as the station sets it up: 901 beams 0.1 degree apart from straight down (beam 0) to
// the horizontal towards the arriving vehicles (beam 900).
inline constexpr int kRslBeams = 901;
std::vector<Ray> rslRays(int height);

} // namespace lanesim
