#pragma once

// The curb weight of the vehicle on the measuring page: the weighing indicator's live weight
// while automatic weighing is on, and "读取质量" taking it, or the first line of the weight
// file written by another program.

#include <QString>

#include <optional>

namespace devices::instruments {
class WeightPoll;
}
namespace ui::settings {
class SettingsStore;
}

namespace ui::workflow {

struct MeasuringPage;

class WeighingStep {
public:
    // poll may be null: a station without the indicator reads the weight file.
    WeighingStep(MeasuringPage& page, ui::settings::SettingsStore& settings,
                 devices::instruments::WeightPoll* poll);

    // "读取质量": true when a weight was put into the measured field; otherwise the status
    // line's text says why (see statusText()).
    bool GetWeight();
    QString statusText() const { return statusText_; }
    // The indicator's live weight, as each frame is decoded.
    void showLiveWeight(int weight);
    // The indicator's line vanished: no weight is shown rather than a stale one.
    void clearLiveWeight();

private:
    MeasuringPage& page_;
    ui::settings::SettingsStore& settings_;
    devices::instruments::WeightPoll* poll_;
    QString statusText_;
    std::optional<int> liveWeight_; // the indicator's last decoded weight (kg)
};

} // namespace ui::workflow
