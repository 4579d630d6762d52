#include "engine/ScanClock.h"

#include <algorithm>

namespace engine {

double ScanClock::taken(std::int64_t scanNumber, double arrival, double period) {
    if (started_ && scanNumber <= last_)
        reset();
    double moment = arrival;
    if (started_) {
        // Scans that are not sent still count: the number tells how many periods have passed.
        const double scans = static_cast<double>(scanNumber - last_);
        moment = std::min(arrival, lastTaken_ + scans * period * (1 + kCatchUp));
    }
    started_ = true;
    last_ = scanNumber;
    lastTaken_ = moment;
    return moment;
}

void ScanClock::reset() {
    started_ = false;
    last_ = 0;
    lastTaken_ = 0;
}

} // namespace engine
