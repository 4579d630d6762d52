/*
 * A vehicle is a set of boxes with roles, and its true dimensions are derived from them instead of
 * being stated separately. computeTruth() gathers extents and role-specific values in one pass,
 * then computes what depends on several boxes together. x runs across the vehicle with the centre
 * line at 0, y upwards and z along it. A separate table translates roles to names and back.
 */
#include "tools/lanesim/VehicleModel.h"

#include <algorithm>
#include <array>
#include <climits>
#include <utility>

namespace lanesim {
namespace {

// Serves both lookups, so names must be unique. A new role needs an entry here and a larger array
// size; without one boxRoleName() returns "?".
constexpr std::array<std::pair<BoxRole, std::string_view>, 14> kRoleNames{{
    {BoxRole::Body, "body"},
    {BoxRole::Cab, "cab"},
    {BoxRole::Chassis, "chassis"},
    {BoxRole::Bumper, "bumper"},
    {BoxRole::CargoFloor, "cargo-floor"},
    {BoxRole::CargoWall, "cargo-wall"},
    {BoxRole::Stake, "stake"},
    {BoxRole::Guard, "guard"},
    {BoxRole::Mirror, "mirror"},
    {BoxRole::Wheel, "wheel"},
    {BoxRole::TrailerBody, "trailer-body"},
    {BoxRole::Container, "container"},
    {BoxRole::LandingGear, "landing-gear"},
    {BoxRole::Coupling, "coupling"},
}};

// Running extent over a selection of boxes; empty until the first box is added.
struct Bounds {
    // Inverted limits let the first box replace both ends. They must not be measured while empty
    // is true.
    Extent x{INT_MAX, INT_MIN};
    Extent y{INT_MAX, INT_MIN};
    Extent z{INT_MAX, INT_MIN};
    bool empty = true;

    void add(const Box& box) {
        x = {std::min(x.min, box.x.min), std::max(x.max, box.x.max)};
        y = {std::min(y.min, box.y.min), std::max(y.max, box.y.max)};
        z = {std::min(z.min, box.z.min), std::max(z.max, box.z.max)};
        empty = false;
    }
};

// Strict on both sides: a box that only touches the centre line counts as a side wall.
bool spansCentreLine(const Box& box) {
    return box.x.min < 0 && box.x.max > 0;
}

// Uses inner faces: walls at x 1200..1250 and -1250..-1200 give a width of 2400. The width stays
// unset unless both sides have a wall.
void computeCargoBox(std::span<const Box> boxes, VehicleTruth& truth) {
    // Side walls stand clear of the centre line, cross walls (headboard, tailgate) span it.
    std::optional<int> leftInner;  // innermost face of the +x walls
    std::optional<int> rightInner; // innermost face of the -x walls
    std::vector<const Box*> crossWalls;
    for (const Box& box : boxes) {
        if (box.role != BoxRole::CargoWall)
            continue;
        if (spansCentreLine(box))
            crossWalls.push_back(&box);
        else if (box.x.min >= 0)
            leftInner = std::min(leftInner.value_or(INT_MAX), box.x.min);
        else
            rightInner = std::max(rightInner.value_or(INT_MIN), box.x.max);
    }
    if (leftInner && rightInner)
        truth.cargoBoxWidth = *leftInner - *rightInner;
    // The foremost and rearmost cross walls count; others between them are ignored. With walls at
    // z 3000..3050 and 9000..9050, the inner length is 5950 and the outer 6050.
    if (crossWalls.size() >= 2) {
        auto byFront = [](const Box* a, const Box* b) { return a->z.min < b->z.min; };
        const Box* front = *std::min_element(crossWalls.begin(), crossWalls.end(), byFront);
        const Box* rear = *std::max_element(crossWalls.begin(), crossWalls.end(), byFront);
        truth.cargoBoxLength = rear->z.min - front->z.max;
        truth.cargoBoxOuterLength = rear->z.max - front->z.min;
    }
}

} // namespace

std::optional<BoxRole> boxRoleFromName(std::string_view name) {
    for (const auto& [role, roleName] : kRoleNames)
        if (roleName == name)
            return role;
    return std::nullopt;
}

std::string_view boxRoleName(BoxRole role) {
    for (const auto& [r, roleName] : kRoleNames)
        if (r == role)
            return roleName;
    return "?";
}

VehicleTruth computeTruth(std::span<const Box> boxes) {
    VehicleTruth truth;
    Bounds all;
    Bounds withoutMirrors;
    Bounds trailer;
    Bounds trailerWithoutMirrors;
    for (const Box& box : boxes) {
        all.add(box);
        // Mirrors are left out of the widths only; length and height still include them.
        if (box.role != BoxRole::Mirror)
            withoutMirrors.add(box);
        if (box.part == VehiclePart::Trailer) {
            trailer.add(box);
            if (box.role != BoxRole::Mirror)
                trailerWithoutMirrors.add(box);
        }
        if (box.role == BoxRole::Guard)
            truth.guardTop = std::max(truth.guardTop.value_or(INT_MIN), box.y.max);
        // Cross walls are skipped, so a high headboard does not raise the side board.
        if (box.role == BoxRole::CargoWall && !spansCentreLine(box))
            truth.sideBoardTop = std::max(truth.sideBoardTop.value_or(INT_MIN), box.y.max);
        // With several couplings, the last one in the list decides.
        if (box.role == BoxRole::Coupling)
            truth.pinOffset = (box.z.min + box.z.max) / 2;
        if (box.role == BoxRole::Wheel)
            truth.axles.push_back((box.z.min + box.z.max) / 2);
        if (box.role == BoxRole::CargoFloor)
            truth.floorHeight = std::max(truth.floorHeight.value_or(INT_MIN), box.y.max);
    }
    // A left and a right wheel share their axle.
    std::sort(truth.axles.begin(), truth.axles.end());
    // unique() removes only neighbouring equals, hence the sort. Centres must match exactly: 1500
    // and 1500 become one axle, 1500 and 1501 remain two.
    truth.axles.erase(std::unique(truth.axles.begin(), truth.axles.end()), truth.axles.end());
    if (all.empty)
        return truth;
    truth.length = all.z.size();
    truth.width = withoutMirrors.empty ? 0 : withoutMirrors.x.size();
    // Heights are measured from y = 0, not from the lowest box.
    truth.height = all.y.max;
    if (!trailer.empty) {
        truth.trailerLength = trailer.z.size();
        truth.trailerWidth = trailerWithoutMirrors.empty ? 0 : trailerWithoutMirrors.x.size();
        truth.trailerHeight = trailer.y.max;
    }
    computeCargoBox(boxes, truth);
    // Needs both values: a side board top of 2100 over a floor at 1300 gives 800.
    if (truth.sideBoardTop && truth.floorHeight)
        truth.sideBoardHeight = *truth.sideBoardTop - *truth.floorHeight;
    return truth;
}

} // namespace lanesim
