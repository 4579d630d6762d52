// Every catalogue vehicle driven through the simulated lane at 0.5, 1.0 and 1.39 m/s: the
// engine's length, width and height (after the mirror filters of the vehicle's measure type,
// with the lane's outline settings as the station takes them) against the model's true values.
// The design's figures (the plain span of the outer profiles, the highest single point) read a
// scan's travel short and the noise high, beyond the limits in some phases; docs/accuracy.md
// has them beside the defaults.

#include "SimulatedPassage.h"

#include "engine/Dimensions.h"
#include "engine/EvaluationSteps.h"
#include "engine/SideRecordReading.h"

#include <cmath>
#include <cstdio>

namespace {

using integration::SimulatedLane;
using integration::withinNewVehicleLimits;

struct Measured {
    engine::PassageData passage;
    bool read = false;
};

Measured measure(const lanesim::RecordedPassage& recorded, int type) {
    Measured m;
    engine::SideScannerSetup left, right;
    m.read = engine::readPassageRecords(recorded.basePath, m.passage, left, right);
    if (!m.read)
        return m;
    engine::fillMissingDistances(m.passage);
    engine::filterMirrors(m.passage, type, false);
    const engine::LaneCalibration& cal = SimulatedLane::instance().lane.calibration;
    engine::computeDimensions(m.passage, cal.front.front2Start, engine::dimensionVariantFor(type), {},
                              engine::outlineExtremeOption(cal.robustOutline),
                              engine::lengthEndsOption(cal.lengthEdgeFit));
    return m;
}

class DimensionAccuracy : public ::testing::TestWithParam<double> {};

TEST_P(DimensionAccuracy, everyCatalogueVehicleWithinNewVehicleLimits) {
    const double speed = GetParam();
    const auto& sim = SimulatedLane::instance();
    ASSERT_FALSE(sim.catalogue.vehicles().empty());
    std::printf("%-5s %5s %14s %14s %14s\n", "code", "mm/s", "length", "width", "height");
    for (const auto& vehicle : sim.catalogue.vehicles()) {
        QTemporaryDir dir;
        const auto recorded = sim.record(vehicle, speed, dir);
        const Measured m = measure(recorded, vehicle.measureType);
        ASSERT_TRUE(m.read) << vehicle.code;
        const auto& truth = recorded.truth;
        const double length = std::fabs(m.passage.length);
        std::printf("%-5s %5.0f %7.0f %+6.0f %7.0f %+6.0f %7.0f %+6.0f\n", vehicle.code.c_str(), speed,
                    length, length - truth.length, m.passage.width, m.passage.width - truth.width,
                    m.passage.height, m.passage.height - truth.height);
        EXPECT_TRUE(withinNewVehicleLimits(length, truth.length)) << vehicle.code << " length " << length;
        EXPECT_TRUE(withinNewVehicleLimits(m.passage.width, truth.width)) << vehicle.code << " width " << m.passage.width;
        EXPECT_TRUE(withinNewVehicleLimits(m.passage.height, truth.height)) << vehicle.code << " height " << m.passage.height;

        // The speed the records show is checked against the station's default limit of
        // 1389 mm/s (5 km/h): 1.39 m/s is above it, the slower runs are not.
        const float read = std::max(m.passage.leftSpeed, m.passage.rightSpeed);
        const bool over = engine::isOverSpeed(m.passage, 1389);
        EXPECT_EQ(over, speed > 1389) << vehicle.code << " at " << speed << " mm/s read as " << read;
        // At constant speed the figure agrees with the simulator's within 1.5 %: the lane
        // positions step by a few centimetres now and then (the front unit's nearest point), which
        // tilts a two-second line by a few mm/s, and the steepest of all such lines counts.
        EXPECT_NEAR(read, speed, 0.015 * speed) << vehicle.code;
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, DimensionAccuracy, ::testing::Values(500.0, 1000.0, 1390.0),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)) + "mmps"; });

} // namespace
