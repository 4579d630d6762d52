#include "tools/lanesim/SimRandom.h"

#include <cmath>
#include <numbers>

namespace lanesim {

double SimRandom::uniform() {
    // The top 53 bits fill a double's mantissa exactly.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

double SimRandom::normal() {
    if (spare_) {
        const double value = *spare_;
        spare_.reset();
        return value;
    }
    const double u1 = 1.0 - uniform(); // (0, 1], keeps the logarithm finite
    const double u2 = uniform();
    const double radius = std::sqrt(-2.0 * std::log(u1));
    spare_ = radius * std::sin(2.0 * std::numbers::pi * u2);
    return radius * std::cos(2.0 * std::numbers::pi * u2);
}

} // namespace lanesim
