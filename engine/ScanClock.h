#pragma once

// When a scanner took each scan, on the process clock. The station hears of a scan when its
// telegram has been read, which is the scan's moment plus whatever held it up on the way: a
// millisecond on a quiet link, a scan period or more when the machine is busy (the receiving
// thread not scheduled, telegrams read in a bunch). A lane position taken at such an arrival
// time belongs to a later moment than the scan, a bunch of scans read together looks like a
// vehicle that jumped, and a length is the travel between two such moments.
//
// A scanner numbers its scans and takes them at its own steady pace, so a scan was taken no
// later than the previous one's moment plus the scans between them times the period. Each
// scan's moment is its arrival or that, whichever is earlier; so that the clock follows the
// scanner's quartz (within +-100 ppm) and a lane whose clock falls behind, it may catch up with
// the arrivals by kCatchUp of a period per scan. A delayed scan or a bunch is then placed on the
// scanner's own pace, and every scanner's clock follows the same rule, so the side scans and
// the front scans they take their lane positions from stay on one time line. Not thread-safe:
// its unit owns it.

#include <cstdint>

namespace engine {

class ScanClock {
public:
    static constexpr double kScanPeriod = 1.0 / 25; // s, a ROD4 takes 25 scans a second
    // How much faster than the nominal pace the clock may run to catch up with the arrivals:
    // 2 ms a scan, far above a quartz's error, well below a scan period.
    static constexpr double kCatchUp = 0.05;

    // The moment scan `scanNumber`, read at `arrival`, was taken by a scanner that takes a scan
    // every `period` seconds: never after its arrival. A number that does not increase (the
    // scanner started again, or it does not count its scans) starts the clock afresh from that
    // scan's arrival.
    double taken(std::int64_t scanNumber, double arrival, double period = kScanPeriod);
    void reset();

private:
    std::int64_t last_ = 0;
    double lastTaken_ = 0;
    bool started_ = false;
};

} // namespace engine
