// Which length, and which type values, a measured vehicle gets in its session.

#include "station/MeasuredValues.h"

#include <gtest/gtest.h>

namespace {

using station::LengthRule;
using station::VehicleValues;

engine::MeasurementResult truckResult() {
    engine::MeasurementResult r;
    r.outline = {9000, 2500, 3200};
    r.cargoBox.width = 2300;
    r.cargoBox.length = 6100;
    r.curtainLength = 8950;
    r.absoluteLength = 9040;
    return r;
}

engine::MeasurementResult trailerResult() {
    engine::MeasurementResult r = truckResult();
    r.isTrailer = true;
    r.trailer.length = 12800;
    r.trailer.width = 2540;
    r.trailer.leftSideHeight = 3950;
    r.trailer.rightSideHeight = 3990;
    return r;
}

TEST(MeasuredValues, lengthFollowsTheLanesRule) {
    struct Case {
        const char* what;
        engine::MeasurementResult result;
        int measureType;
        LengthRule rule;
        double length;
    } cases[] = {
        {"profiles", truckResult(), 0, {}, 9000},
        {"light curtain", truckResult(), 0, {.fromLightCurtain = true}, 8950},
        {"absolute", truckResult(), 0, {.absolute = true}, 9040},
        {"curtain before absolute", truckResult(), 0, {true, true}, 8950},
        // A trailer's front is its tractor's: the absolute length would be the combination's.
        {"trailer keeps its body's length", trailerResult(), 3, {.absolute = true}, 12800},
        {"full trailer too", trailerResult(), 15, {.absolute = true}, 12800},
    };
    for (const Case& c : cases) {
        const VehicleValues v = station::measuredValues(c.result, c.measureType, c.rule, {});
        EXPECT_EQ(v.length, c.length) << c.what;
    }
}

TEST(MeasuredValues, typeValuesOnlyWhereTheTypeHasThem_weightAlwaysKept) {
    VehicleValues kept;
    kept.weight = 18000;
    kept.leftGuard = 111; // what the operator saw before: a bus has no guards to measure
    kept.cargoHeight = 800;

    const VehicleValues truck = station::measuredValues(truckResult(), 0, {}, kept);
    EXPECT_EQ(truck.cargoWidth, 2300);
    EXPECT_EQ(truck.cargoLength, 6100);
    EXPECT_EQ(truck.weight, 18000);
    EXPECT_EQ(truck.cargoHeight, 800);
    EXPECT_EQ(truck.height, 3200);

    const VehicleValues bus = station::measuredValues(truckResult(), 6, {}, kept);
    EXPECT_EQ(bus.leftGuard, 111);
    EXPECT_EQ(bus.cargoWidth, 0);
    EXPECT_EQ(bus.width, 2500);

    // A trailer's height is the higher of its two sides.
    const VehicleValues trailer = station::measuredValues(trailerResult(), 3, {}, kept);
    EXPECT_EQ(trailer.height, 3990);
    EXPECT_EQ(trailer.width, 2540);
}

} // namespace
