#pragma once

#include "engine/LinkState.h"
#include "engine/MeasurementResult.h"
#include "engine/States.h"
#include "network/InspectionNetwork.h"
#include "platform/TimedateClock.h"
#include "station/CameraStartCheck.h"
#include "station/Judgement.h"
#include "ui/workflow/VehicleFields.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Profilon;
struct PassageData;
}
namespace ui::settings {
class SettingsStore;
}
namespace station {
class MeasuringCycle;
enum class CycleOutcome;
}

namespace ui::workflow {

class AxleDistanceStep;
class CameraPictures;
class DelayedSteps;
class SessionFields;
class LaneReports;
class ServiceExchanges;
class LedAnnouncer;
class StatusLights;
class VehicleTypeSelector;
struct MeasuringPage;

// The measuring cycle on the main window: the operator's controls run the station's cycle
// (station::MeasuringCycle) and this class shows what it answered: texts, boxes, lights, the
// fields of the vehicle and its verdicts. It also shows the scanner units' and the engine's
// reports (queued to the GUI thread). Dialogs, the 3D view and the gauge are hooks, so it runs
// under tests.
//
// From the start of a measurement until its result the passage belongs to the engine: the
// offline test is disabled while armed, and "下一次测量" is refused while a vehicle passes or
// its evaluation runs.
class MeasurementWorkflow : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool()> remoteControlMode;
        std::function<bool()> inspectionNetworkMode;
        // Message boxes; shown only in local control mode (the cycle checks).
        std::function<void(const QString& title, const QString& text)> inform;
        std::function<bool(const QString& title, const QString& text)> ask; // true = Yes
        std::function<void(int percent)> setProgress;
        // The 3D view: empty it; show an evaluated passage from above; look from the front.
        std::function<void()> clear3D;
        std::function<void(std::shared_ptr<const engine::PassageData>)> show3DPassage;
        std::function<void()> front3DView;
        // The shown stored record (kept by the record pages).
        std::function<bool()> recordShown;
        std::function<void()> clearRecordShown;
        // The offline test's file choice; empty when cancelled.
        std::function<QString()> chooseOfflineFile;
        // Stores the next daily counter value ("V1.0/SerialNumber").
        std::function<void(int)> storeSerialCounter;
        // The station's own address, which the inspection network is asked from.
        std::function<QString()> localAddress;
        // Sets the computer clock from the service's time ("yyyy-MM-dd hh:mm:ss") and says why
        // when it could not; unset: the clock is left alone. Called on a thread of its own.
        std::function<platform::ClockAttempt(const QString&)> setClockFromText;
        // The inspection's keys for the network's messages, from the window's fields.
        std::function<network::InspectionKeys()> inspectionKeys;
        // Asks each camera for a picture at switch-on; unset: the cameras are not checked.
        std::function<void(station::CameraCheckDone)> checkCameras;
        // Why the LED board cannot be driven (empty when it can): told once, at a switch-on.
        std::function<QString()> ledProblem;
    };
    struct Devices {
        LedAnnouncer* led = nullptr;
        CameraPictures* cameras = nullptr;
        network::InspectionNetwork* network = nullptr;
        AxleDistanceStep* axles = nullptr;
    };

    MeasurementWorkflow(MeasuringPage& page, station::MeasuringCycle& cycle, engine::Profilon& engine,
                        ui::settings::SettingsStore& settings, VehicleTypeSelector& types,
                        Devices devices, Hooks hooks, QObject* parent = nullptr);
    ~MeasurementWorkflow() override;

    // Wires the cycle's, the engine's and the units' reports to the slots below (queued when
    // they come from another thread).
    void connectEngine();

    // The local serial number's parts: the line code read at start-up and today's counter.
    void setSerialSource(const QString& lineCode, int dailySerialCounter) {
        lineCode_ = lineCode;
        dailySerialCounter_ = dailySerialCounter;
    }
    int dailySerialCounter() const { return dailySerialCounter_; }

    int statusCode() const { return statusCode_; }
    void setStatusCode(int code) { statusCode_ = code; }
    // From a switch-on that brought the lane up until the pause after a switch-off has shown
    // that it stopped.
    bool systemStarted() const { return systemStarted_; }
    bool backgroundReady() const { return backgroundReady_; }
    bool offlineMode() const { return offlineMode_; }
    const QString& pictureBaseName() const { return pictureBaseName_; }
    // The last evaluated passage shown (its record files' base name is what a save keeps).
    const engine::MeasurementResult& lastResult() const { return lastResult_; }
    // The judgement of the last result shown (all passes before any).
    const station::JudgementResult& lastJudgement() const { return lastJudgement_; }
    StatusLights& lights() { return *lights_; }
    // The lane's reports as the page shows them (lights, status line).
    LaneReports& laneReports() { return *laneReports_; }
    // Pauses still running (stop wait, LED lines): tests wait for this.
    bool idle() const;

public slots:
    void VSSystemInit();
    void VSSystemSystemShutdown();
    void VSSystemBuildBackground();
    void VSSystemReadBackground();
    void StartMeasure();
    void NewMeasurement();
    void OfflineTest();

    // A passage's result, whatever its outcome, handed to the cycle; what the cycle makes of
    // it comes back through passageFinished.
    void Evaluated(const engine::MeasurementResult& result);
    void VehicleOut();

private:
    void passageFinished(station::CycleOutcome outcome);
    void backgroundFinished(station::CycleOutcome outcome);
    void startDevices();
    // The cameras' check at switch-on and what its faults show (MeasurementWorkflowSwitchOn.cpp).
    void checkCameras();
    void showCameraFaults(const std::vector<station::CameraFault>& faults);
    void tellLedProblem();
    void armEngine();
    void refusePassageInProgress();
    void status(const QString& text);
    void message(const char* title, const QString& text);
    bool localMode() const;
    void afterStop();
    void showStarted(bool started);
    void backgroundDone(const char* text);
    void measurementRefused(const char* text);
    int standardLength() const;
    void takeSettingsIntoCycle();
    void showMeasured();

    MeasuringPage& page_;
    station::MeasuringCycle& cycle_;
    // The units' and the engine's reports, and what the lane's state reads; the operations go
    // through the cycle.
    engine::Profilon& engine_;
    ui::settings::SettingsStore& settings_;
    VehicleTypeSelector& types_;
    Devices devices_;
    Hooks hooks_;
    std::unique_ptr<StatusLights> lights_;
    VehicleFields fields_;
    DelayedSteps* pauses_;
    SessionFields* sessionFields_;
    LaneReports* laneReports_ = nullptr;
    ServiceExchanges* service_ = nullptr; // null without an inspection network

    bool systemStarted_ = false;
    bool ledProblemTold_ = false;
    // A background was built or read since the window opened: building again asks first.
    bool backgroundReady_ = false;
    bool offlineMode_ = false;
    int statusCode_ = 0;
    engine::MeasurementResult lastResult_;
    // An axle-distance input error of the shown result: the engine's closing text comes after
    // the result and must not hide it.
    QString axleProblem_;
    QString pictureBaseName_;
    QString lineCode_;
    int dailySerialCounter_ = 1;
    station::JudgementResult lastJudgement_;
};

} // namespace ui::workflow
