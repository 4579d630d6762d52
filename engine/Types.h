#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// One beam of one scan as the engine works on it.
struct ScanPoint {
    std::uint16_t range = 0;  // mm; 10001 or more counts as no echo where a step says so
    bool isObject = false;    // beam hits the vehicle rather than the background
    int x = 0;                // mm, lateral lane coordinate, filled by the object tests
    int y = 0;                // mm, height above ground, filled by the object tests
    int neighbourSpacing = 0; // mm, mean distance to the next object beams (outlier filter)
};

// A point of the vehicle's outline in one cross-section; whole millimetres held as doubles.
struct OutlinePoint {
    double x = 0; // mm, lateral
    double y = 0; // mm, height above ground
};

// One side scanner's cross-section of the vehicle in one scan.
struct SideProfile {
    bool isLeft = true;
    bool excluded = false; // set by the mirror filters; takes no part in the width
    double timeStamp = 0;  // s, process clock
    int distance = 0;      // mm, lane position (distance from the front scanner)
    int extremeX = 0;      // mm, outermost lateral point on this side
    int maxHeight = 0;     // mm
    int meanHeight = 0;    // mm, only set with two or more points
    std::vector<OutlinePoint> points;

    // Working fields of the side-guard, cargo and trailer analyses.
    bool valid = true;
    int smoothedHeight = 0;
    float slope = 0;
};

using ProfileList = std::vector<SideProfile>;

// Window bookkeeping: count always equals end - start; nothing keeps start below end.
struct BeamWindow {
    int start = 0;  // first beam, inclusive
    int end = 0;    // end beam, exclusive
    int count = 0;  // end - start
    int rotate = 0; // beam steps of rotation correction (0.36 degree each)

    void setStart(int s) { start = s; count = end - start; }
    void setEnd(int e) { end = e; count = end - start; }
    void setRotate(int r) { rotate = r; }
};

struct ScannerCalibration : BeamWindow {
    int height = 3200; // mm, mounting height
    int offset = 0;    // mm, x = d*cos(theta) - offset (left), x = -d*cos(theta) - offset (right)
};

struct FrontCalibration : BeamWindow {
    int height = 0;      // mm, HeightFront
    int depthX = 5500;   // mm, FrontX: horizontal depth of the watch area
    int depthY = 1900;   // mm, FrontY: vertical depth of the watch area below the scanner
    int front2Start = 0; // mm, front scanner to where a measurement starts
    int filterNum = 3;   // least number of object beams to report a distance
};

} // namespace engine
