/*
 * Turns the instrument's letter events into axles and fills up to four distance fields from their
 * spacing. evaluateAxleDistances first has recogniseAxles build the axle list, then lets the first
 * character of the vehicle code choose the plain, tractor or trailer rule, the last with or
 * without the pin position. A field is written only when the axles it needs were recognised, so an
 * unset field means no measurement, not zero. The two block functions write the raw events to text
 * and read them back, independently of the evaluation.
 */
#include "engine/AxleDistances.h"

#include "platform/IniFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace engine {

namespace {

// Axle events are outside input: sums and differences of their positions are taken in 64 bits
// and saturate at the int range rather than wrap.
int saturated(std::int64_t v) {
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Numbers axles from 1 as the rules do, over a vector it only refers to, which must outlive it.
class Distances {
public:
    explicit Distances(const std::vector<Axle>& axles) : axles_(axles) {}
    int count() const { return static_cast<int>(axles_.size()); }
    // D(k), k from 1: needs axle k+1.
    bool has(int k) const { return k >= 1 && k + 1 <= count(); }
    // Unchecked: the caller must make sure that has(k) holds. The result is positive while
    // positions fall from axle to axle.
    std::int64_t d(int k) const {
        return static_cast<std::int64_t>(axles_[static_cast<std::size_t>(k - 1)].aPosition) -
               axles_[static_cast<std::size_t>(k)].aPosition;
    }
    const Axle& axle(int k) const { return axles_[static_cast<std::size_t>(k - 1)]; }

private:
    const std::vector<Axle>& axles_;
};

void plainRule(const Distances& d, AxleDistanceResult& r) {
    for (int k = 1; k <= 4 && d.has(k); ++k)
        r.fields[static_cast<std::size_t>(k - 1)] = saturated(d.d(k));
}

// Writes the distances in front of the start axle: 3 gives D(1) and D(2), 2.5 gives the same two,
// and 0 writes nothing.
void tractorRule(const Distances& d, double startAxle, AxleDistanceResult& r) {
    for (int k = 1; k < startAxle && k < d.count() && k <= 4; ++k)
        r.fields[static_cast<std::size_t>(k - 1)] = saturated(d.d(k));
}

void trailerWithPin(const Distances& d, double startAxle, const AxleDistanceRequest& q,
                    AxleDistanceResult& r) {
    // The fraction is dropped, so 2.5 becomes 2 and is refused, while 3.5 is treated as 3.
    const int m = static_cast<int>(startAxle);
    if (m <= 2) {
        r.startAxleRefused = true;
        return;
    }
    // Must come before axle(m) is read; it also guarantees the D(m-1) and lower distances used
    // below.
    if (d.count() < m) {
        r.discardEvents = true;
        return;
    }
    const std::int64_t mid =
        (static_cast<std::int64_t>(d.axle(m).cPosition) + d.axle(m).aPosition) / 2;
    const std::int64_t c = q.correction;
    // A pin at or ahead of the start axle's midpoint is measured directly: pin 5000, midpoint 4000
    // and offset 50 give 1050. Otherwise field 1 is estimated from the axle spacing, and for a
    // start axle above 5 it stays unset.
    if (q.pinPosition >= mid) {
        r.fields[0] = saturated(std::llabs(q.pinPosition - mid + q.offsetWheelPin));
    } else if (m == 3) {
        r.fields[0] = saturated(d.d(2) + 300 + c);
    } else if (m == 4) {
        r.fields[0] = saturated(d.d(2) / 2 + d.d(3) + 300 + c);
    } else if (m == 5) {
        r.fields[0] = saturated(d.d(3) + d.d(4) + 700 + c);
    }
    // Field j takes D(m+j-2), which needs axle m+j-1. With m = 3 and five axles, fields 2 and 3
    // get D(3) and D(4), and field 4 stays unset.
    for (int j = 2; j <= 4 && m + j - 1 <= d.count(); ++j)
        r.fields[static_cast<std::size_t>(j - 1)] = saturated(std::llabs(d.d(m + j - 2)));
}

void trailerWithoutPin(const Distances& d, const std::string& startAxle, std::int64_t c,
                       AxleDistanceResult& r) {
    // The value is computed before the call, so callers must repeat the has() test around d(); the
    // flag alone would not prevent a read past the last axle.
    auto set = [&](int field, bool available, std::int64_t value) {
        if (available)
            r.fields[static_cast<std::size_t>(field - 1)] = saturated(value);
    };
    // Field 1 from the trailer's first axle group; fields 2 to 4 the distances after it, each
    // with the fixed allowance of its start-axle layout.
    auto rest = [&](int firstDistance, int allowance) {
        for (int f = 2; f <= 4; ++f) {
            const int k = firstDistance + f - 2;
            set(f, d.has(k), d.has(k) ? d.d(k) + allowance : 0);
        }
    };
    // The text is compared exactly, and text matching no branch leaves all four fields unset. For
    // "2" with D(2) = 8000, D(3) = 1300 and no correction, field 1 is 8300 and field 2 is 1600;
    // the correction applies to field 1 only.
    if (startAxle == "2") {
        set(1, d.has(2), d.has(2) ? d.d(2) + 300 + c : 0);
        rest(3, 300);
    } else if (startAxle == "2.5") {
        set(1, d.has(3), d.has(3) ? d.d(2) / 2 + d.d(3) + 300 + c : 0);
        rest(4, 300);
    } else if (startAxle == "3") {
        set(1, d.has(4), d.has(4) ? d.d(3) + d.d(4) + 700 + c : 0);
        rest(5, 700);
    } else if (startAxle == "3.5") {
        set(1, d.has(5), d.has(5) ? d.d(3) / 2 + d.d(4) + d.d(5) + c : 0);
        rest(6, 0);
    }
}

} // namespace

std::vector<Axle> recogniseAxles(std::span<const AxleEvent> events) {
    std::vector<Axle> axles;
    const std::size_t n = events.size();
    std::size_t i = 0;
    while (i < n) {
        if (events[i].letter != 'B') {
            ++i;
            continue;
        }
        // A "B" with fewer than two events after it cannot be completed, nor can a later one.
        if (i + 2 >= n)
            break;
        const AxleEvent& b = events[i];
        const AxleEvent& c = events[i + 1];
        const AxleEvent& a = events[i + 2];
        // Each step may rise by up to 99 mm: "B" at 5000 accepts "C" at 5099 but not at 5100.
        if (c.letter == 'C' && a.letter == 'A' &&
            static_cast<std::int64_t>(b.position) - c.position >= -99 &&
            static_cast<std::int64_t>(c.position) - a.position >= -99) {
            axles.push_back({a.position, c.position});
            i += 3;
        } else {
            // Moving on by one event lets a "B" inside the failed triple start its own, so B, B,
            // C, A still gives one axle.
            ++i;
        }
    }
    return axles;
}

AxleRule axleRuleFor(std::string_view vehicleCode) {
    if (vehicleCode.empty())
        return AxleRule::Plain;
    switch (vehicleCode.front()) {
    case 'G':
    case 'B': return AxleRule::Trailer;
    case 'Q': return AxleRule::Tractor;
    default: return AxleRule::Plain;
    }
}

AxleDistanceResult evaluateAxleDistances(std::span<const AxleEvent> events,
                                         const AxleDistanceRequest& request) {
    const std::vector<Axle> axles = recogniseAxles(events);
    const Distances d(axles);
    AxleDistanceResult r;
    r.axles = d.count();
    // The box holds only numbers; anything else reads as 0, as a number conversion of the text
    // would.
    char* end = nullptr;
    double startAxle = std::strtod(request.startAxleText.c_str(), &end);
    // strtod also accepts "inf" and "nan", which must not reach the integer conversion. With 0 the
    // tractor rule writes nothing and the pin rule refuses the start axle.
    if (end == request.startAxleText.c_str() || !std::isfinite(startAxle))
        startAxle = 0;
    switch (axleRuleFor(request.vehicleCode)) {
    case AxleRule::Plain: plainRule(d, r); break;
    case AxleRule::Tractor: tractorRule(d, startAxle, r); break;
    case AxleRule::Trailer:
        if (request.pinMeasurement)
            trailerWithPin(d, startAxle, request, r);
        else
            trailerWithoutPin(d, request.startAxleText, request.correction, r);
        break;
    }
    return r;
}

std::string formatAxleEventBlock(std::span<const AxleEvent> events) {
    std::string block = "%\r\n";
    for (const AxleEvent& e : events) {
        block += std::to_string(e.position);
        block += '\t';
        block += e.letter;
        block += "\r\n";
    }
    block += "%\r\n";
    return block;
}

// Text before the first "%" is ignored and reading stops at the second; a block without its
// closing "%" still yields its events.
std::vector<AxleEvent> parseAxleEventBlock(std::string_view text) {
    std::vector<AxleEvent> events;
    bool inBlock = false;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line == "%") {
            if (inBlock)
                break;
            inBlock = true;
            continue;
        }
        if (!inBlock)
            continue;
        const std::size_t tab = line.find('\t');
        // A line needs a tab and at least one character after it; only that first character is
        // kept, whatever letter it is.
        if (tab == std::string_view::npos || tab + 1 >= line.size())
            continue;
        events.push_back({platform::leadingInt(line.substr(0, tab)), line[tab + 1]});
    }
    return events;
}

} // namespace engine
