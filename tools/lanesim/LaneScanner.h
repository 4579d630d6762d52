#pragma once

#include "tools/lanesim/LaneConfig.h"
#include "tools/lanesim/RayCast.h"
#include "tools/lanesim/SimRandom.h"
#include "tools/lanesim/VehicleModel.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lanesim {

// How the simulated ROD4s fall short of the true geometry.
struct SensorNoise {
    double sigma = 10;                 // mm, Gaussian noise on every echo
    double dropoutProbability = 0.002; // per beam, the echo is lost
    // What a beam without echo reads (lost echo or nothing within reach). The station takes
    // anything above 10000 as no echo; the front unit needs the reading to lie beyond its watch
    // area, which reaches 26 m and more near the horizontal, so it is the largest reading.
    std::uint16_t noEchoRange = 65535;
    // Beams that never echo, by scanner step (0..528): a dirty or damaged window. -1: none.
    int blindLeftStep = -1;
    int blindRightStep = -1;
};

// Where the vehicle stands in the lane.
struct VehiclePlacement {
    std::span<const Box> boxes;
    double frontPosition = 0; // mm, lane position of the front face
    double lateralOffset = 0; // mm, shift of the centre line towards +x
};

// One scan of each scanner, ranges in mm for the beams of each window.
struct LaneScan {
    std::vector<std::uint16_t> left;
    std::vector<std::uint16_t> right;
    std::vector<std::uint16_t> front;
    std::vector<std::uint8_t> curtain; // light-curtain frame: bit set = beam free, MSB first
};

// The same scan before the sensor's faults: distances along each beam, kNoHit for none.
struct ExactScan {
    std::vector<double> left;
    std::vector<double> right;
    std::vector<double> front;
};

// Casts every beam of the three scanners against the vehicle and the static lane.
class LaneScanner {
public:
    LaneScanner(const LaneConfig& lane, const SensorNoise& noise, std::uint64_t seed);

    // No vehicle: the empty lane.
    void trace(const std::optional<VehiclePlacement>& vehicle, ExactScan& out) const;
    // trace plus noise and dropouts; advances the random sequence.
    void scan(const std::optional<VehiclePlacement>& vehicle, LaneScan& out);
    // One scanner's scan alone, for scanners that keep their own time: fills only that
    // scanner's ranges of out (the front scanner's with the light-curtain frame of the moment).
    // With passageScan (that scanner's scan number since the vehicle set off, from 0) the noise
    // and dropouts come from the seed, the scanner, that number and each beam's step instead of
    // the running sequence, so a passage served live and its recording with the same seed read
    // the same ranges, whatever the lane did before.
    enum class Scanner { Left, Right, Front };
    void scanOne(Scanner scanner, const std::optional<VehiclePlacement>& vehicle, LaneScan& out,
                 std::optional<long> passageScan = std::nullopt);

    const LaneConfig& lane() const { return lane_; }

    // A front scanner of another kind (SICK, RSL): its beams cast against the vehicle, with the
    // same noise and dropouts; a beam without echo reads noEcho.
    void scanFront(const std::optional<VehiclePlacement>& vehicle, std::span<const Ray> rays, std::uint16_t noEcho,
                   std::vector<std::uint16_t>& out);

private:
    void readings(std::span<const double> exact, std::vector<std::uint16_t>& out);
    void readings(std::span<const double> exact, std::vector<std::uint16_t>& out, SimRandom& random);
    void blind(int step, int windowStart, std::vector<std::uint16_t>& out) const;

    LaneConfig lane_;
    SensorNoise noise_;
    std::uint64_t seed_;
    SimRandom random_;
    std::vector<Ray> leftRays_;
    std::vector<Ray> rightRays_;
    std::vector<Ray> frontRays_;
    std::vector<PlaneRect> walls_;
    ExactScan exact_; // scratch of scan()
};

} // namespace lanesim
