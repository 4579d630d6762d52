/*
 * Checks how the simulated lane turns exact ray distances into scanner readings: rounding,
 * Gaussian scatter, lost echoes and a blind beam. LaneScanner::trace gives the geometry without
 * noise and scan the readings, so tests either compare the two or compare runs that differ in one
 * setting. The random sequence belongs to the scanner and starts from its seed, so runs are
 * repeatable only when a new scanner is built for each. The last test checks the random source on
 * its own.
 */
#include "tests/lanesim/LaneFixture.h"
#include "tools/lanesim/LaneScanner.h"
#include "tools/lanesim/SimRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace lanesim {
namespace {

const std::vector<Box> kBlock{{{-1000, 1000}, {0, 2000}, {0, 5000}, BoxRole::Body}};

// A few scans of the lane with the block halfway through the side planes.
std::vector<LaneScan> scans(const SensorNoise& noise, std::uint64_t seed, int count = 5) {
    const LaneConfig lane = testing::handLane();
    // A new scanner for every call restarts the random sequence at the seed; within a call it runs
    // on, so successive scans of the same block get different noise.
    LaneScanner scanner(lane, noise, seed);
    std::vector<LaneScan> out(count);
    for (auto& scan : out)
        scanner.scan(VehiclePlacement{kBlock, lane.calibration.front.front2Start - 2500.0, 0},
                     scan);
    return out;
}

bool sameScans(const std::vector<LaneScan>& a, const std::vector<LaneScan>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].left != b[i].left || a[i].right != b[i].right || a[i].front != b[i].front)
            return false;
    return true;
}

TEST(SensorNoiseTest, sameSeed_repeatsNoiseAndDropouts) {
    const SensorNoise noisy{10, 0.05, 65535};
    EXPECT_TRUE(sameScans(scans(noisy, 7), scans(noisy, 7)));
    // Guards the check above: if the noise were ignored, any two seeds would give equal scans.
    EXPECT_FALSE(sameScans(scans(noisy, 7), scans(noisy, 8)));
}

TEST(SensorNoiseTest, dropoutPattern_doesNotDependOnNoiseLevel) {
    const auto quiet = scans({0, 0.05, 65535}, 3);
    const auto loud = scans({40, 0.05, 65535}, 3);
    // Sigma 0 against sigma 40 with one seed: the same beams must be lost in both. Drawing random
    // numbers for the scatter only when sigma is above zero could shift the sequence and break
    // this.
    for (std::size_t i = 0; i < quiet.size(); ++i)
        for (std::size_t k = 0; k < quiet[i].left.size(); ++k)
            EXPECT_EQ(quiet[i].left[k] == 65535, loud[i].left[k] == 65535)
                << "scan " << i << " beam " << k;
}

TEST(SensorNoiseTest, blindBeam_neverEchoesAndLeavesTheOthersAlone) {
    const LaneConfig lane = testing::handLane();
    SensorNoise blind{0, 0, 65535};
    // The blind step is an absolute scanner step, while readings are indexed from the start of the
    // window, so start + 3 shows up at index 3.
    blind.blindLeftStep = lane.calibration.left.start + 3;
    const auto blinded = scans(blind, 1, 3);
    const auto clear = scans({0, 0, 65535}, 1, 3);
    for (std::size_t i = 0; i < blinded.size(); ++i) {
        ASSERT_EQ(blinded[i].left.size(), clear[i].left.size());
        for (std::size_t k = 0; k < blinded[i].left.size(); ++k)
            EXPECT_EQ(blinded[i].left[k], k == 3 ? 65535 : clear[i].left[k]) << "beam " << k;
        EXPECT_EQ(blinded[i].right, clear[i].right);
    }
}

TEST(SensorNoiseTest, noNoise_readsRoundedGeometry) {
    const LaneConfig lane = testing::handLane();
    LaneScanner scanner(lane, {0, 0, 65535}, 1);
    const VehiclePlacement block{kBlock, 10000, 0};
    ExactScan exact;
    LaneScan scan;
    scanner.trace(block, exact);
    scanner.scan(block, scan);
    ASSERT_EQ(scan.front.size(), exact.front.size());
    for (std::size_t k = 0; k < exact.front.size(); ++k) {
        if (exact.front[k] == kNoHit)
            EXPECT_EQ(scan.front[k], 65535) << "beam " << k;
        else
            EXPECT_EQ(scan.front[k], std::lround(exact.front[k])) << "beam " << k;
    }
}

// Statistics over many beams: the readings scatter around the geometry by sigma, and the share of
// lost echoes follows the dropout probability; every lost echo reads above the station's 10000.
TEST(SensorNoiseTest, noiseAndDropouts_followTheirSettings) {
    const LaneConfig lane = testing::handLane();
    // Sigma 10 mm, 2 percent lost echoes, and 16000 as the reading of a lost echo. That value must
    // stay above the 10000 used below to tell lost echoes from real ones.
    const SensorNoise noise{10, 0.02, 16000};
    LaneScanner scanner(lane, noise, 11);
    ExactScan exact;
    scanner.trace(std::nullopt, exact);
    LaneScan scan;
    double sum = 0;
    double sumSquares = 0;
    int echoes = 0;
    int lost = 0;
    for (int i = 0; i < 200; ++i) {
        scanner.scan(std::nullopt, scan);
        for (std::size_t k = 0; k < scan.left.size(); ++k) {
            if (scan.left[k] > 10000) {
                EXPECT_EQ(scan.left[k], 16000);
                ++lost;
                continue;
            }
            const double error = scan.left[k] - exact.left[k];
            sum += error;
            sumSquares += error * error;
            ++echoes;
        }
    }
    const double mean = sum / echoes;
    EXPECT_NEAR(mean, 0.0, 0.3);
    // Rounding to whole millimetres adds only about 1/12 to the variance of 100, giving 10.004,
    // far inside the tolerance.
    EXPECT_NEAR(std::sqrt(sumSquares / echoes - mean * mean), 10.0, 0.3);
    EXPECT_NEAR(static_cast<double>(lost) / (lost + echoes), 0.02, 0.003);
}

TEST(SimRandomTest, uniformAndNormal_haveTheirMoments) {
    SimRandom random(5);
    double uniformSum = 0;
    double normalSum = 0;
    double normalSquares = 0;
    constexpr int n = 100000;
    for (int i = 0; i < n; ++i) {
        const double u = random.uniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        uniformSum += u;
        const double z = random.normal();
        normalSum += z;
        normalSquares += z * z;
    }
    // For 100000 draws the standard errors are about 0.0009, 0.003 and 0.0045, so each tolerance
    // is at least three of them wide. The fixed seed makes the result the same on every run.
    EXPECT_NEAR(uniformSum / n, 0.5, 0.005);
    EXPECT_NEAR(normalSum / n, 0.0, 0.01);
    EXPECT_NEAR(normalSquares / n, 1.0, 0.02);
}

} // namespace
} // namespace lanesim
