#include "engine/BackgroundAccumulator.h"

#include "engine/Geometry.h"

#include <algorithm>

namespace engine {

void BackgroundAccumulator::allocate(int count) {
    ranges_.assign(count > 0 ? static_cast<size_t>(count) : 0, 0);
    allocated_ = true;
    restart();
}

void BackgroundAccumulator::restart() {
    std::fill(ranges_.begin(), ranges_.end(), 0);
    echoed_.assign(ranges_.size(), false);
    scans_ = 0;
    ready_ = false;
}

void BackgroundAccumulator::assign(std::vector<int> ranges) {
    ranges_ = std::move(ranges);
    allocated_ = true;
    scans_ = 0;
    ready_ = true;
}

bool BackgroundAccumulator::addScan(std::span<const std::uint16_t> ranges, int seconds) {
    if (ready_)
        return true;
    if (!allocated_)
        return false;
    const int target = seconds * kScansPerSecond;
    ++scans_;
    if (scans_ <= target) {
        const size_t n = std::min(ranges.size(), ranges_.size());
        auto noEcho = [](std::uint16_t r) { return r >= kNoEchoRange; };
        for (size_t k = 0; k < n && k < echoed_.size(); ++k)
            if (!noEcho(ranges[k]))
                echoed_[k] = true;
        if (scans_ == 1 && std::any_of(ranges.begin(), ranges.begin() + n, noEcho)) {
            // A first scan with a missing echo has no earlier mean to stand in: it does not
            // count at all (adding its other beams would bias every mean upwards).
            scans_ = 0;
            return false;
        }
        for (size_t k = 0; k < n; ++k) {
            if (!noEcho(ranges[k]))
                ranges_[k] += ranges[k];
            else // the beam takes the mean of the earlier scans
                ranges_[k] += ranges_[k] / (scans_ - 1);
        }
        return false;
    }
    for (int& value : ranges_)
        value /= target;
    scans_ = 0;
    ready_ = true;
    return true;
}

std::vector<int> BackgroundAccumulator::silentBeams() const {
    std::vector<int> silent;
    for (size_t k = 0; k < echoed_.size(); ++k)
        if (!echoed_[k])
            silent.push_back(static_cast<int>(k));
    return silent;
}

} // namespace engine
