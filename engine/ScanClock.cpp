#include "engine/ScanClock.h"

namespace engine {

double ScanClock::taken(std::int64_t scanNumber, double arrival) {
    if (started_ && scanNumber <= last_)
        reset();
    started_ = true;
    last_ = scanNumber;
    const double offset = arrival - static_cast<double>(scanNumber) * kScanPeriod;
    while (!lowest_.empty() && lowest_.back().offset >= offset)
        lowest_.pop_back();
    lowest_.push_back({scanNumber, offset});
    // Scans that are not sent still count, so the window is counted in scan numbers.
    while (scanNumber - lowest_.front().scanNumber >= static_cast<std::int64_t>(kWindowScans))
        lowest_.pop_front();
    return lowest_.front().offset + static_cast<double>(scanNumber) * kScanPeriod;
}

void ScanClock::reset() {
    lowest_.clear();
    started_ = false;
    last_ = 0;
}

} // namespace engine
