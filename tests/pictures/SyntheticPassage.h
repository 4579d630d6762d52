#pragma once

#include "engine/PassageData.h"

namespace fixture {

// A box-shaped vehicle driving towards the front scanner, seen by both side scanners.
struct BoxVehicle {
    int length = 10000; // mm, lane travel between the first and last profile
    int width = 2500;   // mm
    int height = 3000;  // mm
    int profilesPerSide = 50;
    int pointsPerProfile = 40; // per profile, spread over the side wall and half the roof
    int firstDistance = 20000; // mm, lane position of the first profile
    int lateralShift = 0;      // mm, added to every x (vehicle off the lane's centre)
};

// Profiles of the box's outline with length, width and height set as the engine would set
// them (length = first minus last left distance), and a brace-form imageName.
engine::PassageData boxPassage(const BoxVehicle& vehicle);

} // namespace fixture
