#include "tools/lanesim/FrontSensors.h"

#include <cmath>
#include <numbers>

namespace lanesim {

namespace {
// A beam at angle a (radians) from straight down, towards the arriving vehicles (lane
// position grows away from the scanner).
Ray beamFromVertical(int height, double a) {
    return {0.0, static_cast<double>(height), std::sin(a), -std::cos(a)};
}
constexpr double kRadiansPerTenThousandth = std::numbers::pi / 180.0 / 10000.0;
} // namespace

double sickBeamAngle(int beam) { return kSickFieldStart + beam * 10000.0 / 6.0; }

std::vector<Ray> sickFieldRays(int height) {
    std::vector<Ray> rays;
    rays.reserve(kSickFieldBeams);
    for (int k = 0; k < kSickFieldBeams; ++k)
        rays.push_back(beamFromVertical(height, (sickBeamAngle(k) - kSickStraightDown) * kRadiansPerTenThousandth));
    return rays;
}

std::vector<Ray> rslRays(int height) {
    std::vector<Ray> rays;
    rays.reserve(kRslBeams);
    for (int k = 0; k < kRslBeams; ++k)
        rays.push_back(beamFromVertical(height, k * 0.1 * std::numbers::pi / 180.0));
    return rays;
}

} // namespace lanesim
