#pragma once

#include <cstdint>
#include <optional>
#include <random>

namespace lanesim {

// Seeded random numbers whose sequence is fixed by the seed alone: the engine is the fully
// specified mt19937_64 and the distributions are our own, so a run repeats exactly on any
// standard library.
class SimRandom {
public:
    explicit SimRandom(std::uint64_t seed) : engine_(seed) {}

    double uniform(); // [0, 1)
    double normal();  // mean 0, standard deviation 1

private:
    std::mt19937_64 engine_;
    std::optional<double> spare_; // the second value of the last Box-Muller pair
};

} // namespace lanesim
