#pragma once

#include "engine/Devices.h"
#include "engine/EvaluationStep.h"
#include "engine/States.h"
#include "platform/JobThread.h"
#include "engine/MeasurementResult.h"
#include "engine/PassageEvaluation.h"
#include "engine/Presence.h"
#include "engine/StationConfig.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

struct EngineUnits {
    std::unique_ptr<SideScannerUnit> left;
    std::unique_ptr<SideScannerUnit> right;
    std::unique_ptr<FrontScannerUnit> front;
    std::unique_ptr<PinPositionSensor> pinSensor;
    // Disconnected units everywhere: a station without a lane.
    static EngineUnits disconnected();
};

// The measurement engine: brings the units up and down, follows a vehicle's presence, names
// and records the passage, and has it evaluated once the vehicle has left.
//
// The engine owns its concurrency. The side units report every measuring scan from their own
// threads; every change of the passage (presence, base name, live profiles, arming, the offline
// evaluation) goes through the operations below, which take the engine's passage lock for no
// longer than a copy. Evaluations run one after another on the engine's evaluation worker and
// end with the signal Evaluated. Operations that would change a passage while a vehicle passes
// or its evaluation runs are refused (they return false).
class Profilon : public QObject, private PassageFeed {
    Q_OBJECT

public:
    explicit Profilon(StationConfig config = {}, EngineUnits units = EngineUnits::disconnected(),
                      QObject* parent = nullptr);
    // Shuts the units down and lets a running evaluation finish first.
    ~Profilon() override;

    // ---- the devices (the window's thread) ----
    bool initialise();
    bool shutdown();
    EngineState systemState();
    bool buildBackground();
    // A background that took too long: the units stop averaging and the engine is started
    // without a background again, so that it can be built anew. False when none was building.
    bool abandonBackground();
    bool readBackground();
    bool startMeasure();
    bool stopMeasure();

    // ---- the passage ----
    // Forgets the presence and the base name; refused while a passage is in progress.
    bool resetPassage();
    // Ends an armed measurement that no vehicle has entered yet: the units go back to waiting.
    // Refused while a passage is in progress.
    bool cancelMeasurement();
    // A vehicle is present, or a passage (live or recorded) waits for or is in its evaluation.
    bool passageInProgress() const;
    // Evaluates a recorded passage (the offline test) on the evaluation worker, with the
    // current measure type and speed limit; its result comes as Evaluated. Refused while a
    // passage is in progress.
    bool evaluateRecording(const std::string& passageBase);
    // Waits at most timeoutMs until no evaluation is queued or running.
    bool waitForEvaluations(int timeoutMs);

    std::string baseName() const; // the passage being recorded; empty between passages
    bool isPresent() const;
    bool wasPresent() const;
    // Copies of the cross-sections the side units took during the current passage.
    std::pair<ProfileList, ProfileList> liveProfiles() const;

    // ---- settings ----
    void setMeasureType(int n) { measureType_ = n; }
    int measureType() const { return measureType_; }
    // The settings page changes the limit at once (and writes it to the ini file, which the
    // configuration stands for, so it stays after the next initialise).
    void setSpeedLimit(float mmPerSecond);
    float speedLimit() const { return speedLimit_; }
    void setLightCurtain(LightCurtain* curtain);
    void setLightCurtainEnabled(bool enabled) { lightCurtainEnabled_ = enabled; }
    bool lightCurtainEnabled() const { return lightCurtainEnabled_; }
    void setPictureRenderer(PictureRenderer renderer);
    void setPictureDirectory(const std::string& dir);
    // The calibration page changed one of its values: the engine's copy follows at once, so the
    // next evaluation uses it (Front2Start) and the next initialise hands it to the units. False
    // for a setting that is not a calibration value.
    bool setCalibrationValue(settings::SettingId id, int value);
    // Taken by the next initialise (units, calibration, speed limit).
    void setConfig(StationConfig config);
    StationConfig config() const;

    int front2Start() const { return front2Start_; }
    int frontDistance() const { return units_.front->distance(); }
    DeviceMask deviceMask() const { return deviceMask_; }
    bool pinSensorOK() const { return pinSensorOK_; }
    bool leftOK() const { return leftOK_; }
    bool rightOK() const { return rightOK_; }
    bool frontOK() const { return frontOK_; }

    // A scanner's link now (LinkState.h); ScannerLinkChanged tells every change.
    LinkState scannerLink(LaneScanner scanner) const;

    SideScannerUnit& leftUnit() { return *units_.left; }
    SideScannerUnit& rightUnit() { return *units_.right; }
    FrontScannerUnit& frontUnit() { return *units_.front; }

signals:
    void VehicleIn();
    // A passage's evaluation begins (the vehicle has left, or a recording is evaluated again).
    void VehicleOut();
    // A step of a passage's evaluation; DimensionsDone follows Evaluated when it measured.
    void Progress(engine::EvaluationStep step);
    // The light curtain that a pin-position measurement needs did not start.
    void LightCurtainProblem(engine::LightCurtainStart problem);
    // A device problem the operator must read.
    void DeviceWarning(QString text);
    // A passage is evaluated; Progress(DimensionsDone) follows when it measured.
    // A passage during which a scanner it needs was not up is not evaluated: it comes as a
    // result with status ScannerLost naming that scanner.
    void Evaluated(engine::MeasurementResult result);
    // A scanner's link changed (LinkState.h), from the unit's thread: the window's lights
    // follow it (Up green, Connected and Retrying yellow, Unreadable and Down red). Unreadable
    // also comes as a DeviceWarning naming the scanner.
    void ScannerLinkChanged(engine::LaneScanner scanner, engine::LinkState state);

private:
    bool sideScanTaken(bool isLeft, bool objectSeen, const SideProfile* liveProfile) override;

    bool failInitialisation(std::atomic<bool>& flag);
    void stopUnits();
    void startLightCurtain();
    bool busyLocked() const;
    EvaluationRequest requestLocked(const std::string& base, PassageOrigin origin, int measureType,
                                    bool curtainRecorded) const;
    // curtainToEnd: the light curtain of a live passage, told the passage is over first.
    void post(EvaluationRequest request, PictureRenderer renderer,
              std::optional<LaneScanner> scannerLost = std::nullopt, LightCurtain* curtainToEnd = nullptr);
    void followLink(LaneScanner scanner, LinkState state);
    LaneLinks sampleLinks() const;
    void unitsWait();

    EngineUnits units_;
    platform::JobThread worker_;

    // Guards everything of the passage below, and the configuration.
    mutable std::mutex passageMutex_;
    StationConfig config_;
    PresenceTracker presence_;
    std::string baseName_;
    // What the passage in the lane was filed and recorded as when the vehicle came in: it is
    // evaluated so, whatever the type box shows by the time it leaves.
    int passageMeasureType_ = 0;
    bool passageCurtainRecorded_ = false;
    // The scanners' links as the passage began, and which of them it needs.
    LaneLinks passageLinks_{};
    NeededScanners passageNeeds_{};
    ProfileList liveLeft_;
    ProfileList liveRight_;
    bool armed_ = false;          // startMeasure until the falling edge, a cancel or a stop
    int pendingEvaluations_ = 0;  // posted and not yet handed on
    PictureRenderer renderPicture_;
    LightCurtain* lightCurtain_ = nullptr;
    bool curtainMissingTold_ = false;

    std::atomic<EngineState> state_{EngineState::Stopped};
    std::atomic<DeviceMask> deviceMask_{DeviceMask::None};
    std::atomic<float> speedLimit_{1389}; // mm/s
    std::atomic<int> measureType_{0};
    std::atomic<int> front2Start_{30000}; // mm
    std::atomic<bool> lightCurtainEnabled_{false};
    std::atomic<bool> pinSensorInUse_{false};
    std::atomic<bool> pinSensorOK_{false};
    std::atomic<bool> leftOK_{false};
    std::atomic<bool> rightOK_{false};
    std::atomic<bool> frontOK_{false};
};

} // namespace engine
