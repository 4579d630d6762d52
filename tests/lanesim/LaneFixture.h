/*
 * Supplies the lanes and the vehicle catalogue that the lane simulator's tests work on. One lane
 * is built in code with round numbers; the other and the catalogue are loaded from their default
 * paths. A failed load is recorded as a test failure and an empty object is returned, so the
 * calling test goes on and may report further errors.
 */
#pragma once

#include "tools/lanesim/Catalogue.h"
#include "tools/lanesim/LaneConfig.h"

#include <gtest/gtest.h>

namespace lanesim::testing {

// A lane small enough to compute by hand: side scanners 5 m up at x = +-1900, front scanner
// 3.5 m up, side planes 21 m from it, gantry walls at |x| = 3000.
inline LaneConfig handLane() {
    LaneConfig lane;
    auto& cal = lane.calibration;
    // Starts from the defaults, so fields not set below keep those values.
    cal = engine::LaneCalibration::defaults();
    for (auto* side : {&cal.left, &cal.right}) {
        side->height = 5000;
        side->setEnd(500);
        side->setStart(265);
    }
    cal.left.offset = -1900;
    cal.right.offset = 1900;
    cal.front.height = 3500;
    cal.front.setEnd(514);
    cal.front.setStart(280);
    cal.front.front2Start = 21000;
    lane.surroundings = {3000, 6000, 400};
    return lane;
}

inline LaneConfig shippedLane() {
    std::string error;
    auto lane = loadLaneConfig(defaultLaneIniPath(), &error);
    EXPECT_TRUE(lane) << error;
    return lane.value_or(LaneConfig{});
}

inline const Catalogue& shippedCatalogue() {
    // Loaded at the first call and shared by the tests of the process, so references to its
    // vehicles stay valid.
    static const Catalogue catalogue = [] {
        std::string error;
        auto loaded = Catalogue::load(defaultCataloguePath(), &error);
        EXPECT_TRUE(loaded) << error;
        return loaded.value_or(Catalogue{});
    }();
    return catalogue;
}

inline const VehicleModel& shippedVehicle(std::string_view code) {
    const VehicleModel* vehicle = shippedCatalogue().find(code);
    if (!vehicle) {
        ADD_FAILURE() << "no vehicle " << code << " in the shipped catalogue";
        static const VehicleModel none;
        return none;
    }
    return *vehicle;
}

} // namespace lanesim::testing
