#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// Averages the empty lane over a number of seconds of scans (25 scans per second) into the
// side unit's background. A beam without echo takes the mean of the earlier scans; a first
// scan with such a beam does not count.
class BackgroundAccumulator {
public:
    static constexpr int kScansPerSecond = 25;

    // Sizes (and zeroes) the array for a window of count beams; not ready afterwards.
    void allocate(int count);
    void restart(); // zero the sums, not ready, no scans
    // Adds one scan; returns true when the background is complete (then ranges() holds the means).
    bool addScan(std::span<const std::uint16_t> ranges, int seconds = 10);

    bool isReady() const { return ready_; }
    bool isAllocated() const { return allocated_; }
    int scans() const { return scans_; }
    const std::vector<int>& ranges() const { return ranges_; }
    // A background loaded from a file or a record header.
    void assign(std::vector<int> ranges);
    // Beams (window indices) without a single echo since the averaging started: while one of
    // them is in the window no scan counts, and the background never completes.
    std::vector<int> silentBeams() const;

private:
    std::vector<int> ranges_;
    std::vector<bool> echoed_; // per beam: an echo came since the last restart
    int scans_ = 0;
    bool ready_ = false;
    bool allocated_ = false;
};

} // namespace engine
