#pragma once

#include "engine/MeasurementResult.h"
#include "network/InspectionNetwork.h"
#include "ui/workflow/Judgement.h"

#include <QObject>
#include <QString>
#include <QTimer>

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

namespace ui::workflow {

class AxleDistanceStep;
class CameraPictures;
class DelayedSteps;
class LedAnnouncer;
class StatusLights;
class VehicleTypeSelector;
struct MeasuringPage;

// The operator's measuring cycle on the main window: devices on and off, the empty-lane
// background, a vehicle measured, judged and shown, and the next vehicle prepared. It drives
// the engine and reacts to the engine's and the scanner units' reports (queued to the GUI
// thread). Dialogs, the 3D view and the gauge are hooks, so the cycle runs under tests.
//
// From the start of a measurement until its result the engine's passage belongs to the engine:
// the offline test is disabled while armed, and "下一次测量" is refused while a vehicle passes
// or its evaluation runs.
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
        // Sets the computer clock from the service's time ("yyyy-MM-dd hh:mm:ss"); unset: the
        // clock is left alone.
        std::function<bool(const QString&)> setClockFromText;
        // The inspection's keys for the network's messages, from the window's fields.
        std::function<network::InspectionKeys()> inspectionKeys;
    };
    struct Devices {
        LedAnnouncer* led = nullptr;
        CameraPictures* cameras = nullptr;
        network::InspectionNetwork* network = nullptr;
        AxleDistanceStep* axles = nullptr;
    };

    MeasurementWorkflow(MeasuringPage& page, engine::Profilon& engine,
                        ui::settings::SettingsStore& settings, VehicleTypeSelector& types,
                        Devices devices, Hooks hooks, QObject* parent = nullptr);
    ~MeasurementWorkflow() override;

    // Wires the engine's and the units' signals to the slots below (queued when they come
    // from another thread).
    void connectEngine();

    // The local serial number's parts: the line code read at start-up and today's counter.
    void setSerialSource(const QString& lineCode, int dailySerialCounter);
    int dailySerialCounter() const { return dailySerialCounter_; }

    int statusCode() const { return statusCode_; }
    void setStatusCode(int code) { statusCode_ = code; }
    bool systemStarted() const { return systemStarted_; }
    bool backgroundReady() const { return backgroundReady_; }
    bool offlineMode() const { return offlineMode_; }
    void setVehicleInfoRetrieved(bool retrieved) { vehicleInfoRetrieved_ = retrieved; }
    const QString& pictureBaseName() const { return pictureBaseName_; }
    // The last evaluated passage shown (its record files' base name is what a save keeps).
    const engine::MeasurementResult& lastResult() const { return lastResult_; }
    // The judgement of the last result shown (all passes before any).
    const JudgementResult& lastJudgement() const { return lastJudgement_; }
    StatusLights& lights() { return *lights_; }
    // Pauses still running (stop wait, LED lines): tests wait for this.
    bool idle() const;

    // Reads the window's fields into the judgement's input.
    JudgementInput judgementInput() const;

public slots:
    void VSSystemInit();
    void VSSystemSystemShutdown();
    void VSSystemBuildBackground();
    void VSSystemReadBackground();
    void StartMeasure();
    void NewMeasurement();
    void OfflineTest();

    // The engine's result, whatever its outcome; handed to the three slots below.
    void Evaluated(const engine::MeasurementResult& result);
    void ScanComplete(int length, int width, int height, int leftfender, int rightfender,
                      int cargoboxwidth, int cargoboxlength, std::string imagename);
    void Processing(QString info);
    void FileReadFailed();
    void VehicleSpeedIsOverSpeed();
    void VehicleIn();
    void VehicleOut();
    void FrontScanning(int distance);
    void FrontSettingError(int code);
    void LeftScanning(int distance);
    void RightScanning(int distance);
    void FrontWaiting();
    void LeftWaiting();
    void RightWaiting();
    void LeftBackgroundOk();
    void RightBackgroundOk();
    // A device problem the engine reports, and a scanner that stopped answering.
    void DeviceWarning(QString text);
    void FrontLinkLost(QString text);
    void LeftLinkLost(QString text);
    void RightLinkLost(QString text);

private:
    void startDevices();
    void takeServiceClock(const std::optional<QString>& time);
    void armEngine();
    void refusePassageInProgress();
    void linkLost(int light, const char* device, const QString& text);
    void backgroundTookTooLong();
    void status(const QString& text);
    void message(const char* title, const QString& text);
    bool localMode() const;
    void afterStop();
    void showStarted(bool started);
    void backgroundDone(const char* text);
    void measurementRefused(const char* text);
    int standardLength() const;
    int substitutedLength(int length) const;
    void clearVehicleFields();
    void setVehicleFieldsEditable();
    void deletePreviousPictures(const QString& baseName);

    MeasuringPage& page_;
    engine::Profilon& engine_;
    ui::settings::SettingsStore& settings_;
    VehicleTypeSelector& types_;
    Devices devices_;
    Hooks hooks_;
    std::unique_ptr<StatusLights> lights_;
    DelayedSteps* pauses_;
    // Bounds the background ("V1.0/BackgroundTimeout"): a beam that never echoes would keep it
    // from ever completing.
    QTimer* backgroundBound_;

    bool systemStarted_ = false;
    bool backgroundReady_ = false;
    bool leftBackgroundReady_ = false;
    bool rightBackgroundReady_ = false;
    bool vehicleInfoRetrieved_ = false;
    bool offlineMode_ = false;
    // A vehicle entered (or a recording was handed to the engine) and its result has not
    // arrived yet.
    bool awaitingResult_ = false;
    int statusCode_ = 0;
    engine::MeasurementResult lastResult_;
    // An axle-distance input error of the shown result: the engine's closing text comes after
    // the result and must not hide it.
    QString axleProblem_;
    QString pictureBaseName_;
    QString lineCode_;
    int dailySerialCounter_ = 1;
    JudgementResult lastJudgement_;
};

} // namespace ui::workflow
