#pragma once

// The axle distances of a measurement: the instrument's poll runs from "开始测量" to the
// result; at the result its events are kept in the passage's front record and evaluated into
// the measured axle-distance fields. After an offline test the events come back from the
// recorded passage's front record instead, so a replay shows what the live passage showed.

#include <QString>

#include <functional>

namespace devices::instruments {
class AxleDistancePoll;
}
namespace engine {
struct MeasurementResult;
}
namespace ui::settings {
class SettingsStore;
}

namespace ui::workflow {

struct MeasuringPage;

class AxleDistanceStep {
public:
    // poll may be null: a station without the instrument evaluates what recorded passages keep.
    // checkCurtain runs the light curtain's self test (its result is only logged).
    AxleDistanceStep(MeasuringPage& page, ui::settings::SettingsStore& settings,
                     devices::instruments::AxleDistancePoll* poll,
                     std::function<void()> checkCurtain = {});

    bool enabled() const; // "V1.0/CheckAxisDisatnce"
    // "开始测量": old bytes on the line are dropped and the poll runs.
    void measurementStarted();
    // "下一次测量": the previous vehicle's events go. When the pin position is measured too,
    // the light curtain is set up and checked again, so a curtain that dropped its set-up
    // (power cycled between vehicles) counts the trailer's beams again.
    void nextVehicle();
    // The result: keeps or reads back the events and fills the measured fields. Returns a text
    // for the status line when the operator's start axle cannot place the trailer, else empty.
    QString evaluate(const engine::MeasurementResult& result);

private:
    MeasuringPage& page_;
    ui::settings::SettingsStore& settings_;
    devices::instruments::AxleDistancePoll* poll_;
    std::function<void()> checkCurtain_;
};

} // namespace ui::workflow
