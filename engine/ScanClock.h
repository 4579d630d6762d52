#pragma once

// When a scanner took each scan, on the process clock. The station hears of a scan when its
// telegram has been read, which is the scan's moment plus whatever held it up on the way: a
// millisecond on a quiet link, a scan period or more when the machine is busy (the receiving
// thread not scheduled, telegrams read in a bunch). A lane position taken at such an arrival
// time belongs to a later moment than the scan, and a length is the travel between two such
// moments, so every late scan at an end of a vehicle moves that end.
//
// A scanner numbers its scans and takes them at its own steady pace, so scan n was taken at
// offset + n * period. The delays only ever add, so the offset is the least of
// (arrival - n * period) over the recent scans: the scan that came through quickest shows
// where the scanner's clock stands. The window is long enough to hold a quiet moment and short
// enough that a scanner's quartz (within +-100 ppm of its period) drifts by less than a
// millisecond over it. Not thread-safe: its unit owns it.

#include <cstdint>
#include <deque>

namespace engine {

class ScanClock {
public:
    static constexpr double kScanPeriod = 1.0 / 25;  // s, a ROD4 takes 25 scans a second
    static constexpr std::size_t kWindowScans = 250; // 10 s of scans

    // The moment scan `scanNumber`, read at `arrival`, was taken: never after its arrival. A
    // number that does not increase (the scanner started again, or it does not count its scans)
    // starts the clock afresh from that scan's arrival.
    double taken(std::int64_t scanNumber, double arrival);
    void reset();

private:
    struct Sample {
        std::int64_t scanNumber;
        double offset; // arrival - scanNumber * period
    };
    // The window's samples whose offset no later sample undercuts, oldest first: the front one
    // is the window's least.
    std::deque<Sample> lowest_;
    std::int64_t last_ = 0;
    bool started_ = false;
};

} // namespace engine
