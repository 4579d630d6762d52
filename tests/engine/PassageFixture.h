#pragma once

// Writes a recorded passage of a box-shaped vehicle for the engine's evaluation tests: both side
// records with the scans a station would have written.

#include "engine/RecordFiles.h"
#include "ScanFixture.h"

#include <string>

namespace fixture {

struct PassageShape {
    int scans = 250;           // scan lines per side
    int firstDistance = 20000; // mm, lane position at the first scan
    int travelPerScan = 40;    // mm per scan (1 m/s at 25 scans/s)
    double firstTime = 10.0;   // s
    double scanPeriod = 0.04;  // s
};

inline void writeSide(const std::string& base, bool isLeft, const PassageShape& shape) {
    const auto cal = isLeft ? leftCalibration() : rightCalibration();
    engine::RecordWriter out;
    out.open(base + (isLeft ? engine::kLeftRecordSuffix : engine::kRightRecordSuffix));
    engine::writeSideRecordHeader(out, {isLeft, cal.start, cal.end, cal.offset, cal.height, 0},
                                  background(isLeft, cal));
    const auto ranges = scan(isLeft, cal, vanBody());
    for (int i = 0; i < shape.scans; ++i)
        out.writeLine(engine::formatSideScanLine(isLeft, shape.firstTime + shape.scanPeriod * i,
                                                 shape.firstDistance - shape.travelPerScan * i, ranges));
}

inline void writePassage(const std::string& base, const PassageShape& shape = {}) {
    writeSide(base, true, shape);
    writeSide(base, false, shape);
}

} // namespace fixture
