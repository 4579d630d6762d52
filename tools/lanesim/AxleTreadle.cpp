/*
 * Reduces wheel centres to axles and lists the contact letters one step of movement causes,
 * remembering nothing, so a caller passes each step's end as the next step's start.
 */
#include "tools/lanesim/AxleTreadle.h"

#include <algorithm>
#include <cmath>

namespace lanesim {

std::vector<double> axleOffsets(std::span<const double> wheelCentres) {
    std::vector<double> axles(wheelCentres.begin(), wheelCentres.end());
    // std::unique compares neighbours only, hence the sort: 1000, 2500, 1000.4 becomes 1000, 2500.
    std::sort(axles.begin(), axles.end());
    axles.erase(std::unique(axles.begin(), axles.end(),
                            [](double a, double b) { return std::fabs(a - b) < 1; }),
                axles.end());
    return axles;
}

std::string treadleLetters(const TreadleConfig& treadle, std::span<const double> axles,
                           double before, double after) {
    struct Event {
        double travel; // mm the front face travels from `before` until the event
        char letter;
    };
    std::vector<Event> events;
    if (!(after < before))
        return {};
    // With the defaults: 21020, 21000 and 20980. An axle at 1000 with the front moving from 20030
    // to 19990 goes from 21030 to 20990, giving B after 10 mm and C after 30.
    const std::pair<double, char> thresholds[] = {
        {treadle.line + treadle.strip, 'B'}, {treadle.line, 'C'}, {treadle.line - treadle.strip, 'A'}};
    for (double axle : axles)
        for (const auto& [at, letter] : thresholds) {
            // The axle is at lane position front + axle; the event happens as it passes `at`.
            if (before + axle > at && after + axle <= at)
                events.push_back({before + axle - at, letter});
        }
    // Events were gathered axle by axle; sorting by travel interleaves them as they happen.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& l, const Event& r) { return l.travel < r.travel; });
    std::string letters;
    for (const Event& e : events)
        letters.push_back(e.letter);
    return letters;
}

} // namespace lanesim
