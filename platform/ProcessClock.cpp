/*
 * Takes one steady-clock reading during static initialization and gives later readings as
 * fractional seconds since then.
 */
#include "platform/ProcessClock.h"

#include <chrono>

namespace platform {
namespace {
const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
}

double processSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - processStart).count();
}

} // namespace platform
