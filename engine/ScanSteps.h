#pragma once

// What a scanner unit does with one scan while it measures, free of threads, sockets and
// files: the side units' object test and live cross-section, and the front unit's lane
// position. The simulator's recording station takes the same steps, so its recorded passages
// are what the station itself would record.

#include "engine/Types.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// One side scanner as it stands: which side, its geometry and background, and how many object
// beams make an object (MeasureStart 1: two, else five).
struct SideScanSetup {
    bool isLeft = true;
    const ScannerCalibration& calibration;
    std::span<const int> background;
    bool backgroundReady = true;
    int minimumObjectBeams = 5;
};

// The object test of one side scan (the window's ranges, mm). When an object is seen the live
// cross-section is rebuilt from its beams, with the scan's lane position and time; otherwise it
// is left as it was. `points` is scratch storage the caller keeps between scans.
bool takeSideScan(std::span<const std::uint16_t> ranges, const SideScanSetup& setup, int distance,
                  double timeStamp, std::vector<ScanPoint>& points, SideProfile& liveProfile);

// The front unit's lane position: the distance of the vehicle's nearest point from the front
// scanner, kept as it was when the scan finds nothing or finds something closer than 180 mm.
struct FrontPosition {
    int distance = 0;         // mm
    int previousDistance = 0; // mm, before the last scan
    bool measured = false;    // the last scan gave the distance (not kept from before)
};

// One front scan against the watch area. Returns whether the vehicle was found.
bool takeFrontScan(std::span<const std::uint16_t> ranges, const FrontCalibration& calibration,
                   std::span<const int> watchArea, FrontPosition& position);

} // namespace engine
