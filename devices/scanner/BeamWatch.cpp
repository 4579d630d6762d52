/*
 * Computes the distance each beam should read in an empty lane and finds objects as readings
 * clearly shorter than that. buildBackground() makes the expected distances from the scanner's
 * position, and detectObject() compares a scan with them beam by beam. Both take their angles from
 * the same sine and cosine tables and the same window, so a background fits only the tables, range
 * start and rotation it was built with.
 */
#include "devices/scanner/BeamWatch.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace devices::scanner {

namespace {
constexpr int kObjectMargin = 50;             // mm in front of the background
constexpr double kSmoothness = 0.006283185;   // of the range, to each neighbour
constexpr int kNoObject = 99999;              // mm, before any object point
} // namespace

AngleTables::AngleTables(double stepDegrees, int sineEntries, int cosineEntries)
    : stepsPerRadian_(180.0 / (stepDegrees * std::numbers::pi)) {
    const double step = stepDegrees * std::numbers::pi / 180.0;
    for (int i = 0; i < sineEntries; ++i)
        sine_.push_back(std::sin(i * step));
    for (int i = 0; i < cosineEntries; ++i)
        cosine_.push_back(std::cos(i * step));
}

std::optional<double> AngleTables::sine(int i) const {
    if (i < 0 || i >= static_cast<int>(sine_.size()))
        return std::nullopt;
    return sine_[static_cast<std::size_t>(i)];
}

std::optional<double> AngleTables::cosine(int i) const {
    if (i < 0 || i >= static_cast<int>(cosine_.size()))
        return std::nullopt;
    return cosine_[static_cast<std::size_t>(i)];
}

// Built on the first call and shared afterwards; the language makes that first initialisation
// thread-safe.
const AngleTables& sickAngleTables() {
    static const AngleTables tables(frontModelParameters(engine::FrontModel::SickLms));
    return tables;
}

const AngleTables& rslAngleTables() {
    static const AngleTables tables(frontModelParameters(engine::FrontModel::Rsl430));
    return tables;
}

// Beams before the corner end at distance y / cos, the others at x / sin. With 0.1 degree steps, x
// = 2000 and y = 1000, atan(2) is 63.43 degrees, so the corner is beam 634; beam 0 expects 1000
// and beam 900 expects 2000. The result is complete or empty: one beam without a positive sine or
// cosine voids it.
std::vector<int> buildBackground(const AngleTables& tables, const BeamWindow& window, int pointCount, int x, int y) {
    if (x <= 0 || y <= 0 || pointCount <= 0)
        return {};
    // The beam that meets the corner of floor and wall.
    const int corner = static_cast<int>(std::atan(static_cast<double>(x) / y) * tables.stepsPerRadian()) -
                       window.rangeStart;
    std::vector<int> background(static_cast<std::size_t>(pointCount), 0);
    for (int j = 0; j < pointCount; ++j) {
        const int entry = window.rotation + window.rangeStart + j;
        if (j < corner) {
            const auto c = tables.cosine(entry);
            if (!c || *c <= 0)
                return {};
            background[static_cast<std::size_t>(j)] = static_cast<int>(y / *c);
        } else {
            const auto s = tables.sine(entry);
            if (!s || *s <= 0)
                return {};
            background[static_cast<std::size_t>(j)] = static_cast<int>(x / *s);
        }
    }
    return background;
}

BeamDetection detectObject(const AngleTables& tables, const BeamWindow& window, std::span<const std::uint16_t> values,
                         std::span<const int> background, int minimum) {
    BeamDetection result;
    int nearest = kNoObject;
    const int last = window.rangeEnd - 1;
    for (int i = window.rangeStart; i <= last; ++i) {
        if (i < 0 || i >= static_cast<int>(values.size()) || i >= static_cast<int>(background.size()))
            continue;
        const auto at = [&](int k) { return static_cast<double>(values[static_cast<std::size_t>(k)]); };
        const double d = at(i);
        // With a background of 2000, a reading of 1950 is still background and 1949 is an object
        // candidate.
        if (background[static_cast<std::size_t>(i)] - d <= kObjectMargin)
            continue;
        // A reading of 1000 needs neighbours within about 6.28 mm, which rejects lone outliers. A
        // reading of 0 has tolerance 0 and fails any neighbour check made.
        const double tolerance = d * kSmoothness;
        const bool hasNext = i != last && i + 1 < static_cast<int>(values.size());
        const bool hasPrevious = i != 0 && i - 1 >= 0;
        // The last beam of the window is excused from the next-neighbour check, and beam 0 from
        // the previous one.
        if (i != last && !(hasNext && std::abs(d - at(i + 1)) < tolerance))
            continue;
        if (i != 0 && !(hasPrevious && std::abs(d - at(i - 1)) < tolerance))
            continue;
        const auto s = tables.sine(i + window.rangeStart + window.rotation);
        if (!s)
            continue;
        ++result.count;
        // The sine turns the range into distance along the lane: 1001 mm at 30 degrees gives 500.
        nearest = std::min(nearest, static_cast<int>(std::abs(d * *s)));
    }
    // Points need not be adjacent to count together. The minimum has to be at least 1, since 0
    // would report an empty lane as an object at kNoObject.
    if (result.count < minimum)
        return result;
    result.found = true;
    result.nearest = nearest;
    return result;
}

} // namespace devices::scanner
