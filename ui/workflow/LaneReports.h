#pragma once

// What the lane's units and the engine report while the lane is on, as the measuring page
// shows it: the device lights (blinking while a unit scans, yellow while a link is made again,
// red when it is down), the front scanner's distance, the evaluation's steps and the device
// problems on the status line. The reports come from the units' threads; the connections are
// queued to this one.

#include "engine/EvaluationStep.h"
#include "engine/LinkState.h"
#include "engine/States.h"

#include <QObject>
#include <QString>

#include <functional>

namespace engine {
class Profilon;
}
namespace station {
class MeasuringCycle;
}

namespace ui::workflow {

class StatusLights;

class LaneReports : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QString&)> status;
        // A box for the operator (local control mode only: the workflow decides).
        std::function<void(const char* title, const QString& text)> message;
        std::function<void(int code)> setStatusCode;
        std::function<void(int percent)> setProgress;
        // Switched on: the link states while switching off are the units' shutting down.
        std::function<bool()> switchedOn;
        // Appended to the "dimensions computed" text (an axle-distance input problem).
        std::function<QString()> resultNote;
    };

    LaneReports(engine::Profilon& engine, station::MeasuringCycle& cycle, StatusLights& lights, Hooks hooks,
                QObject* parent = nullptr);

    // Wires the engine's and the units' reports to the slots below.
    void connectEngine();

public slots:
    // A step of the evaluation, shown in the operator's words on the status line.
    void Progress(engine::EvaluationStep step);
    void LightCurtainProblem(engine::LightCurtainStart problem);
    void FrontScanning(int distance);
    void FrontSettingError(int code);
    void LeftScanning(int distance);
    void RightScanning(int distance);
    void FrontWaiting();
    void LeftWaiting();
    void RightWaiting();
    // A device problem the engine reports, and a scanner that stopped answering.
    void DeviceWarning(QString text);
    void FrontLinkLost(QString text);
    void LeftLinkLost(QString text);
    void RightLinkLost(QString text);
    // A scanner link's state: green up, yellow while it is made again, red down or unreadable.
    void ScannerLinkChanged(engine::LaneScanner scanner, engine::LinkState state);

private:
    void linkLost(const char* device, const QString& detail);
    int standardLength() const;

    engine::Profilon& engine_;
    station::MeasuringCycle& cycle_;
    StatusLights& lights_;
    Hooks hooks_;
};

} // namespace ui::workflow
