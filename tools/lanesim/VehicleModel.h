#pragma once

// Vehicles as the simulator sees them: unions of solid axis-aligned boxes.
//
// Vehicle coordinates, whole millimetres: x lateral (0 = the vehicle's centre line, +x towards
// the left side scanner), y height above the ground, z backwards from the front face (z = 0 is
// the foremost point of the whole combination).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lanesim {

// A closed range of one coordinate, mm.
struct Extent {
    int min = 0;
    int max = 0;

    int size() const { return max - min; }
    bool contains(double v) const { return v >= min && v <= max; }
};

// What a box stands for. The truth values and the filters of the station care about some roles
// (mirrors take no part in the width, guards give the fender height, cargo walls and floors give
// the cargo box); the others only shape what the scanners see.
enum class BoxRole {
    Body,
    Cab,
    Chassis,
    Bumper,
    CargoFloor,
    CargoWall,
    Stake,
    Guard,
    Mirror,
    Wheel,
    TrailerBody,
    Container,
    LandingGear,
    Coupling, // fifth wheel with the trailer's king pin above it
};

std::optional<BoxRole> boxRoleFromName(std::string_view name);
std::string_view boxRoleName(BoxRole role);

// Which unit of a combination a box belongs to; trailer truth is taken over the trailer's boxes.
enum class VehiclePart { Motor, Trailer };

struct Box {
    Extent x;
    Extent y;
    Extent z;
    BoxRole role = BoxRole::Body;
    VehiclePart part = VehiclePart::Motor;
};

struct VehicleModel {
    std::string code;        // vehicle type code, e.g. "H11"
    std::string name;        // operator's name of the type
    std::string description; // a line for developers
    int measureType = 0;     // the station's measure type n (Datas/n/)
    int curbWeight = 0;      // kg, what the lane's weighing indicator shows for it
    std::vector<Box> boxes;
};

// True dimensions, mm, derived from the boxes. Type-specific values exist only where the model
// has the parts they describe.
struct VehicleTruth {
    int length = 0; // z extent of the whole combination
    int width = 0;  // x extent of every box except mirrors
    int height = 0; // highest y

    std::optional<int> guardTop;            // top of the lateral protection boards under the body
    // The station's "side guard" of an open cargo box is its side board: the top of the side
    // walls above the ground, reported as the board height above the cargo floor.
    std::optional<int> sideBoardTop;
    std::optional<int> sideBoardHeight;     // sideBoardTop - floorHeight
    std::optional<int> floorHeight;         // top of the cargo floor
    std::optional<int> cargoBoxWidth;       // inside, between the side walls
    std::optional<int> cargoBoxLength;      // inside, between the front wall and the tailgate
    std::optional<int> cargoBoxOuterLength; // outside, front wall to tailgate
    std::optional<int> trailerLength;
    std::optional<int> trailerWidth; // without mirrors
    std::optional<int> trailerHeight;
    std::optional<int> pinOffset; // z of the coupling pin: the centre of the coupling box
    // z of each axle (the centre of its wheel boxes), front to back.
    std::vector<int> axles;
};

VehicleTruth computeTruth(std::span<const Box> boxes);

} // namespace lanesim
