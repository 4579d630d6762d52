/*
 * Holds the newest picture of each scanner behind one mutex: publish() replaces it and latest()
 * hands out a copy, so the viewer can draw without holding the lock.
 */
#include "engine/LiveScans.h"

namespace engine {

void LiveScans::publish(LaneScanner scanner, std::vector<LanePoint> scan,
                        std::vector<LanePoint> background) {
    std::lock_guard lock(mutex_);
    ScannerPicture& picture = pictures_[static_cast<std::size_t>(scanner)];
    picture.scan = std::move(scan);
    picture.background = std::move(background);
    ++picture.scans;
}

ScannerPicture LiveScans::latest(LaneScanner scanner) const {
    std::lock_guard lock(mutex_);
    return pictures_[static_cast<std::size_t>(scanner)];
}

void LiveScans::clear() {
    std::lock_guard lock(mutex_);
    // This also returns the scan counts to 0, meaning none yet.
    pictures_ = {};
}

LanePoint frontPoint(const FrontCalibration& cal, int k, double range) {
    const int beam = cal.start + k + cal.rotate;
    // Between beams 264 and 514 the cosine is negative, so the minus makes x positive there.
    return {truncToInt(-range * beamCos(beam)), truncToInt(cal.height - range * beamSin(beam))};
}

} // namespace engine
