/*
 * Cuts the vehicle's boxes and the walls into rectangles in each scan plane, casts the beams
 * against them and turns the exact distances into readings with noise, lost echoes and blind
 * beams. The constructor works out the beams and walls once; trace() stops at the exact distances,
 * while scan(), scanOne() and scanFront() go on to readings. They share random_, so the order of
 * calls decides what a seed yields, except in scanOne() with a passage scan number, which draws
 * from a generator of its own.
 */
#include "tools/lanesim/LaneScanner.h"

#include "tools/lanesim/LightCurtain.h"

#include "tools/lanesim/ScanPlanes.h"

#include <algorithm>
#include <cmath>

namespace lanesim {
namespace {

// A hit at exactly reach still counts: with a reach of 65000, 65000.0 is kept and 65000.1 becomes
// kNoHit.
void castAll(std::span<const Ray> rays, std::span<const PlaneRect> rects, double reach,
             std::vector<double>& out) {
    out.resize(rays.size());
    for (std::size_t k = 0; k < rays.size(); ++k) {
        const double d = castRay(rays[k], rects);
        out[k] = d > reach ? kNoHit : d;
    }
}

// Keeps the per-scan draws apart from the running sequence of the same seed.
constexpr std::uint64_t kPassageScanSalt = 0xd1b54a32d192ed03ull;

// Each step can be undone, so two different inputs never give the same result: scans 7 and 8 of
// one scanner's passage get different seeds.
std::uint64_t mix(std::uint64_t h) { // splitmix64's finaliser
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    return h ^ (h >> 31);
}

} // namespace

LaneScanner::LaneScanner(const LaneConfig& lane, const SensorNoise& noise, std::uint64_t seed)
    : lane_(lane), noise_(noise), seed_(seed), random_(seed),
      leftRays_(sideBeamRays(true, lane.calibration.left)),
      rightRays_(sideBeamRays(false, lane.calibration.right)),
      frontRays_(frontBeamRays(lane.calibration.front)) {
    appendSideWalls(lane.surroundings, walls_);
}

void LaneScanner::trace(const std::optional<VehiclePlacement>& vehicle, ExactScan& out) const {
    // The walls stand in the side planes only. The front list stays empty without a vehicle, so no
    // front beam has an echo in an empty lane.
    std::vector<PlaneRect> side = walls_;
    std::vector<PlaneRect> front;
    if (vehicle) {
        // The side planes stand at Front2Start; the vehicle's z that lies there:
        const double zCut = lane_.calibration.front.front2Start - vehicle->frontPosition;
        appendSideSection(vehicle->boxes, zCut, vehicle->lateralOffset, side);
        appendFrontSection(vehicle->boxes, vehicle->frontPosition, vehicle->lateralOffset, front);
    }
    castAll(leftRays_, side, lane_.scannerReach, out.left);
    castAll(rightRays_, side, lane_.scannerReach, out.right);
    castAll(frontRays_, front, lane_.scannerReach, out.front);
}

// Left, right and front draw from random_ in this order; swapping them would change the readings a
// seed gives. Blinding comes last because readings() would overwrite it, and it draws nothing, so
// a blind beam leaves the other beams' noise as it was.
void LaneScanner::scan(const std::optional<VehiclePlacement>& vehicle, LaneScan& out) {
    trace(vehicle, exact_);
    readings(exact_.left, out.left);
    readings(exact_.right, out.right);
    readings(exact_.front, out.front);
    blind(noise_.blindLeftStep, lane_.calibration.left.start, out.left);
    blind(noise_.blindRightStep, lane_.calibration.right.start, out.right);
    out.curtain = curtainFrame(lane_, vehicle);
}

void LaneScanner::scanOne(Scanner scanner, const std::optional<VehiclePlacement>& vehicle,
                          LaneScan& out, std::optional<long> passageScan) {
    // The beams of the window are steps start.. of the scanner; the draws run from step 0.
    std::optional<SimRandom> keyed;
    if (passageScan) {
        const auto& cal = lane_.calibration;
        const int start = scanner == Scanner::Left    ? cal.left.start
                          : scanner == Scanner::Right ? cal.right.start
                                                      : cal.front.start;
        keyed.emplace(mix(mix(mix(seed_ ^ kPassageScanSalt) + static_cast<std::uint64_t>(scanner)) +
                          static_cast<std::uint64_t>(*passageScan)));
        // Throws away the draws of the steps before the window, one uniform and one normal each,
        // as readings() takes them. With a start of 265, step 270 gets the 271st pair, and it
        // still does if the window is moved to start at 268.
        for (int step = 0; step < start; ++step) {
            keyed->uniform();
            keyed->normal();
        }
    }
    SimRandom& random = keyed ? *keyed : random_;
    std::vector<PlaneRect> rects;
    if (scanner == Scanner::Front) {
        if (vehicle)
            appendFrontSection(vehicle->boxes, vehicle->frontPosition, vehicle->lateralOffset, rects);
        castAll(frontRays_, rects, lane_.scannerReach, exact_.front);
        readings(exact_.front, out.front, random);
        out.curtain = curtainFrame(lane_, vehicle);
        return;
    }
    rects = walls_;
    if (vehicle) {
        // With Front2Start at 30000 and the front face at 24000, the side plane cuts the vehicle
        // at z 6000.
        const double zCut = lane_.calibration.front.front2Start - vehicle->frontPosition;
        appendSideSection(vehicle->boxes, zCut, vehicle->lateralOffset, rects);
    }
    const bool isLeft = scanner == Scanner::Left;
    std::vector<double>& exact = isLeft ? exact_.left : exact_.right;
    std::vector<std::uint16_t>& ranges = isLeft ? out.left : out.right;
    castAll(isLeft ? leftRays_ : rightRays_, rects, lane_.scannerReach, exact);
    readings(exact, ranges, random);
    blind(isLeft ? noise_.blindLeftStep : noise_.blindRightStep,
          isLeft ? lane_.calibration.left.start : lane_.calibration.right.start, ranges);
}

void LaneScanner::scanFront(const std::optional<VehiclePlacement>& vehicle, std::span<const Ray> rays,
                            std::uint16_t noEcho, std::vector<std::uint16_t>& out) {
    std::vector<PlaneRect> front;
    if (vehicle)
        appendFrontSection(vehicle->boxes, vehicle->frontPosition, vehicle->lateralOffset, front);
    std::vector<double> exact;
    castAll(rays, front, lane_.scannerReach, exact);
    // readings() takes the no-echo value from noise_, so it is swapped for this call and put back;
    // otherwise later ROD4 scans and blind beams would read the other scanner's value.
    const std::uint16_t usual = noise_.noEchoRange;
    noise_.noEchoRange = noEcho;
    readings(exact, out);
    noise_.noEchoRange = usual;
}

void LaneScanner::blind(int step, int windowStart, std::vector<std::uint16_t>& out) const {
    // Step 270 in a window that starts at 265 is entry 5; step 260 gives -5, lies outside the
    // window and changes nothing.
    const int k = step - windowStart;
    if (step >= 0 && k >= 0 && k < static_cast<int>(out.size()))
        out[static_cast<std::size_t>(k)] = noise_.noEchoRange;
}

void LaneScanner::readings(std::span<const double> exact, std::vector<std::uint16_t>& out) {
    readings(exact, out, random_);
}

void LaneScanner::readings(std::span<const double> exact, std::vector<std::uint16_t>& out, SimRandom& random) {
    out.resize(exact.size());
    for (std::size_t k = 0; k < exact.size(); ++k) {
        // Both draws happen for every beam, so the dropout pattern of a seed does not depend on
        // the noise level or on what the beam hits.
        const bool lost = random.uniform() < noise_.dropoutProbability;
        const double noise = noise_.sigma * random.normal();
        if (lost || exact[k] == kNoHit) {
            out[k] = noise_.noEchoRange;
            continue;
        }
        const double range = std::round(exact[k] + noise);
        // Clamped before the cast, since converting a double outside the range of the type is
        // undefined: a distance of 4 with noise of -10 reads 0 rather than wrapping round.
        out[k] = static_cast<std::uint16_t>(std::clamp(range, 0.0, 65535.0));
    }
}

} // namespace lanesim
