// The simulator models the scanner on its own; the station converts ranges with its own
// tables. The two must describe the same scanner, or every simulated measurement would carry
// the difference.

#include "tools/lanesim/Catalogue.h"
#include "tools/lanesim/LaneConfig.h"
#include "tools/lanesim/ScannerModel.h"

#include "engine/Calibration.h"
#include "engine/Geometry.h"
#include "settings/IniSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lanesim {
namespace {

TEST(ScannerModelTest, stepAnglesAgreeWithTheStationsBeamTables) {
    // The station's tables hold five decimals.
    for (int step = 0; step < kRod4Steps; ++step) {
        EXPECT_NEAR(std::cos(rod4StepAngle(step)), engine::beamCos(step), 6e-6) << step;
        EXPECT_NEAR(std::sin(rod4StepAngle(step)), engine::beamSin(step), 6e-6) << step;
    }
    EXPECT_NEAR(rod4StepAngle(264), std::numbers::pi / 2, 1e-12) << "straight down";
}

TEST(ScannerModelTest, laneReadsTheCalibrationKeysAsTheStationDoes) {
    // The shipped lane, and a file that has none of the keys (both sides' defaults).
    for (const std::string& path : {defaultLaneIniPath(), std::string(LANESIM_TEST_EMPTY_INI)}) {
        const auto lane = loadLaneConfig(path);
        ASSERT_TRUE(lane) << path;
        const auto station = engine::LaneCalibration::load(settings::IniSettings(path));
        const auto& sim = lane->calibration;
        for (const auto& [a, b] : {std::pair{sim.left, station.left}, std::pair{sim.right, station.right}}) {
            EXPECT_EQ(a.height, b.height);
            EXPECT_EQ(a.offset, b.offset);
            EXPECT_EQ(a.start, b.start);
            EXPECT_EQ(a.end, b.end);
            EXPECT_EQ(a.rotate, b.rotate);
        }
        EXPECT_EQ(sim.front.height, station.front.height);
        EXPECT_EQ(sim.front.start, station.front.start);
        EXPECT_EQ(sim.front.end, station.front.end);
        EXPECT_EQ(sim.front.depthX, station.front.depthX);
        EXPECT_EQ(sim.front.depthY, station.front.depthY);
        EXPECT_EQ(sim.front.front2Start, station.front.front2Start);
        EXPECT_EQ(sim.front.filterNum, station.front.filterNum);
        EXPECT_EQ(sim.measureStart, station.measureStart);
    }
}

} // namespace
} // namespace lanesim
