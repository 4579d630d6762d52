// The shipped lane must let the front unit follow every vehicle over the whole measuring range:
// from the moment its front face reaches the side planes (Front2Start) until an 18 m vehicle's
// rear has passed them (front face at Front2Start - 18000).

#include "engine/Geometry.h"
#include "engine/ObjectDetection.h"
#include "tests/lanesim/LaneFixture.h"
#include "tools/lanesim/LaneScanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace lanesim {
namespace {

constexpr double kLongestVehicle = 18000; // mm
constexpr double kStep = 20;              // mm between tested positions

struct FrontCase {
    const char* code;
    double sigma;  // mm of sensor noise
    int tolerance; // mm the nearest distance may differ from the true front face
};

void PrintTo(const FrontCase& c, std::ostream* os) {
    *os << c.code;
}

class FrontDetectionTest : public ::testing::TestWithParam<FrontCase> {};

TEST_P(FrontDetectionTest, vehicleFoundAtEveryLanePosition_nearestDistanceIsFrontFace) {
    const FrontCase& c = GetParam();
    const LaneConfig lane = testing::shippedLane();
    const auto& front = lane.calibration.front;
    const std::vector<int> watchArea = engine::frontWatchArea(front, front.depthX, front.depthY);
    const VehicleModel& vehicle = testing::shippedVehicle(c.code);
    LaneScanner scanner(lane, SensorNoise{c.sigma, 0, 65535}, 1);
    LaneScan scan;
    int misses = 0;
    for (double position = front.front2Start; position >= front.front2Start - kLongestVehicle;
         position -= kStep) {
        scanner.scan(VehiclePlacement{vehicle.boxes, position, 0}, scan);
        const auto detection = engine::detectFrontObject(scan.front, front, watchArea);
        if (!detection.found || std::abs(detection.nearestDistance - position) > c.tolerance) {
            ADD_FAILURE() << c.code << " at lane position " << position << ": found "
                          << detection.found << ", " << detection.objectBeams
                          << " object beams, nearest " << detection.nearestDistance;
            if (++misses > 5)
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLane, FrontDetectionTest,
                         ::testing::Values(FrontCase{"K33", 0, 2}, FrontCase{"K33", 10, 50},
                                           FrontCase{"H12", 0, 2}, FrontCase{"H12", 10, 50}),
                         [](const auto& info) {
                             return std::string(info.param.code) + "_noise" +
                                    std::to_string(static_cast<int>(info.param.sigma));
                         });

TEST(FrontEmptyLaneTest, noisyEmptyLaneWithDropouts_neverFound) {
    const LaneConfig lane = testing::shippedLane();
    const auto& front = lane.calibration.front;
    const std::vector<int> watchArea = engine::frontWatchArea(front, front.depthX, front.depthY);
    LaneScanner scanner(lane, SensorNoise{10, 0.01, 65535}, 1);
    LaneScan scan;
    for (int i = 0; i < 500; ++i) {
        scanner.scan(std::nullopt, scan);
        const auto detection = engine::detectFrontObject(scan.front, front, watchArea);
        ASSERT_FALSE(detection.found) << "scan " << i << ": " << detection.objectBeams
                                      << " object beams, nearest " << detection.nearestDistance;
    }
}

} // namespace
} // namespace lanesim
