#include "tools/lanesim/LightCurtain.h"

namespace lanesim {

std::vector<std::uint8_t> curtainFrame(const LaneConfig& lane,
                                       const std::optional<VehiclePlacement>& vehicle) {
    const LightCurtainConfig& curtain = lane.curtain;
    std::vector<std::uint8_t> frame(static_cast<size_t>(curtain.beams / 8), 0xFF);
    if (!vehicle)
        return frame;
    // The curtain stands in the side scanners' plane; a box is in it while the plane lies
    // between the box's front and rear lane positions.
    const double plane = lane.calibration.front.front2Start;
    for (const Box& box : vehicle->boxes) {
        if (plane < vehicle->frontPosition + box.z.min || plane > vehicle->frontPosition + box.z.max)
            continue;
        for (int i = 0; i < curtain.beams; ++i) {
            const int height = curtain.bottom + curtain.pitch * i;
            if (box.y.contains(height))
                frame[i / 8] &= static_cast<std::uint8_t>(~(0x80u >> (i % 8)));
        }
    }
    return frame;
}

} // namespace lanesim
