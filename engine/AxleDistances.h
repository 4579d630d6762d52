#pragma once

// Axle distances from the axle-distance instrument's events. Every axle crossing the
// instrument's line gives the letters "B", "C", "A" in turn, each with the lane position of
// that moment; lane positions fall while the vehicle drives on, so the distance from axle k to
// axle k+1 is A-position(k) - A-position(k+1).

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AxleEvent {
    int position = 0; // mm, lane position when the letter came
    char letter = 0;  // 'A', 'B' or 'C'

    friend bool operator==(const AxleEvent&, const AxleEvent&) = default;
};

struct Axle {
    int aPosition = 0; // mm
    int cPosition = 0; // mm
};

// Consecutive "B", "C", "A" whose positions do not go back by 100 mm or more; anything else is
// skipped one event at a time.
std::vector<Axle> recogniseAxles(std::span<const AxleEvent> events);

// The rule by the first character of the vehicle type code: "G"/"B" trailers, "Q" tractors.
enum class AxleRule { Plain, Tractor, Trailer };
AxleRule axleRuleFor(std::string_view vehicleCode);

struct AxleDistanceRequest {
    std::string vehicleCode;    // the type code as chosen ("B15", "Q11", "H21", ...)
    std::string startAxleText;  // the start-axle box: "2", "2.5", "3", "3.5", "4", "5"
    bool pinMeasurement = false; // "V1.0/AxisMeasurePinPos"
    int pinPosition = 0;         // mm, the engine's pin search
    int offsetWheelPin = 50;     // mm, "V1.0/OffsetWheelPin"
    int correction = 0;          // mm, ini Calibration/AxisDistance
};

struct AxleDistanceResult {
    // The measured fields 1..4; a field no rule writes keeps its text.
    std::array<std::optional<int>, 4> fields{};
    // With pin-position measurement on, a start axle of 2.5 or below cannot place the trailer.
    bool startAxleRefused = false;
    // The trailer rule with pin measurement empties the event list when too few axles came.
    bool discardEvents = false;
    int axles = 0;
};

AxleDistanceResult evaluateAxleDistances(std::span<const AxleEvent> events,
                                         const AxleDistanceRequest& request);

// The block kept in the passage's front record: "%", one "position<TAB>letter" line per event,
// "%"; lines end in CR LF like the record's other lines.
std::string formatAxleEventBlock(std::span<const AxleEvent> events);
// The events of the first block in a front record's text; none without a block.
std::vector<AxleEvent> parseAxleEventBlock(std::string_view recordText);

} // namespace engine
