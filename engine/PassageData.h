#pragma once

#include "engine/Types.h"

#include <string>
#include <vector>

namespace engine {

// Everything the engine knows about the passage being evaluated.
struct PassageData {
    ProfileList leftProfiles;
    ProfileList rightProfiles;
    float leftSpeed = 0;  // mm/s, highest speed seen in the left record
    float rightSpeed = 0; // mm/s
    int leftMeanExtreme = 0;  // mm, mean extremeX of the left profiles
    int rightMeanExtreme = 0; // mm
    int minDistance = 25000;  // mm, over the last side record read
    int maxDistance = 0;      // mm

    float length = 0; // mm; signed until reported
    float width = 0;  // mm
    float height = 0; // mm
    float diagnosticLength = 0; // mm, distance covered by the left profiles
    int absoluteLength = 0;     // mm, front2Start - smallest non-zero right distance

    // Side guard, cargo box and trailer results.
    int leftFender = 0;
    int rightFender = 0;
    int floorHeight = 0;
    int cargoBoxWidth = 0;
    int cargoBoxLength = 0;
    int pinPosition = 0;
    int curtainLength = 0;

    std::string imageName; // brace-form UUID of the model pictures

    ProfileList& profiles(bool isLeft) { return isLeft ? leftProfiles : rightProfiles; }
    const ProfileList& profiles(bool isLeft) const { return isLeft ? leftProfiles : rightProfiles; }
};

// What the record reader replaces in a side unit: its geometry and its background.
struct SideScannerSetup {
    ScannerCalibration calibration;
    std::vector<int> background; // calibration.count values, mm
    bool backgroundReady = false;
};

} // namespace engine
