#pragma once

// The operator's measuring cycle as a state machine: switch the lane on, build the empty-lane
// background, prepare the next vehicle, arm, measure, and take the evaluated passage. One
// operation per operator action, each answering with an outcome; the window, the controlling
// host's commands, the headless station and the tests drive the same cycle and put the outcome
// in their own words (station/StatusCodes.h for the controlling host).
//
// The engine's reports (a vehicle came in, a passage was evaluated) reach the cycle through
// vehicleEntered() and passageEvaluated(), on the cycle's thread.

#include "station/InspectionSession.h"
#include "station/Judgement.h"
#include "station/MeasuredValues.h"
#include "station/MeasurementEngine.h"

#include <QObject>
#include <QTimer>

namespace station {

// In the cycle's order: every state after BuildingBackground has the lane's background.
enum class CycleState {
    Off,
    On, // switched on, no background yet
    BuildingBackground,
    Ready,     // background built: the next vehicle may be prepared and armed
    Armed,     // waiting for the vehicle
    Measuring, // a vehicle in the lane, or its passage being evaluated
    Evaluated, // the passage ended: its result, measured or refused, is in the session
};

enum class CycleOutcome {
    Done,
    // Refusals of an operation.
    NotSwitchedOn,     // the lane is off
    NoBackground,      // switched off, or no background yet
    DevicesNotReady,   // the lane did not come up, or the engine refused to arm
    BackgroundFailed,  // the background was not complete within its bound
    NoVehicleType,     // start without a vehicle type
    VehicleDataFirst,  // inspection-network mode: start before the service's record was fetched
    PassageInProgress, // a vehicle in the lane or its evaluation under way
    SaveInProgress,    // the vehicle's record is being saved
    // How a passage ended (passageEvaluated).
    OverSpeed,
    Unreadable,     // the passage's records could not be read
    NoLanePosition, // the front scanner never saw the vehicle
    ScannerLost,    // a scanner the passage needs was not up for all of it
};

const char* outcomeName(CycleOutcome outcome);
// The status a controlling host reads for the outcome (station/StatusCodes.h); 0 where the
// outcome leaves the status as it was (Done, whose status depends on what was done, and a start
// before the service's record, which the operator is told).
int remoteStatusCode(CycleOutcome outcome);

class MeasuringCycle : public QObject {
    Q_OBJECT
public:
    struct Options {
        int backgroundTimeoutMs = 30000; // "V1.0/BackgroundTimeout"
        int backgroundPollMs = 100;
        bool inspectionNetworkMode = false; // "上级联网工作方式"
        LengthRule length;  // which length a measured vehicle gets
        // "V1.0/AxisMeasurePinPos": a trailer's coupling pin is searched in the light curtain's
        // record.
        bool pinSearch = false;
        JudgedChecks checks; // the optional checks the verdicts include
    };

    MeasuringCycle(MeasurementEngine& engine, Options options, QObject* parent = nullptr);

    CycleState state() const { return state_; }
    // Ready, armed, measuring or evaluated: the lane's background is built.
    bool backgroundBuilt() const { return state_ > CycleState::BuildingBackground; }
    Options& options() { return options_; }
    // A vehicle in the lane, or a passage (live or recorded) whose result has not come yet.
    bool passageUnderWay() const;
    InspectionSession& session() { return session_; }
    const InspectionSession& session() const { return session_; }

    // ---- operator actions ----
    CycleOutcome switchOn();
    CycleOutcome switchOff();
    CycleOutcome buildBackground();
    // Takes the background saved by an earlier build instead of building one.
    CycleOutcome readBackground();
    // A new, empty session; an armed lane that no vehicle has entered is disarmed.
    CycleOutcome nextMeasurement();
    // Whether the session allows a start (no save of its record under way, a vehicle type; in
    // inspection-network mode the service's record), before anything else is asked of the lane.
    CycleOutcome canStart() const;
    // Arms the lane for the session's vehicle (its measure type goes to the engine).
    CycleOutcome start();
    // Disarms a lane that no vehicle has entered.
    CycleOutcome stop();
    // Evaluates a recorded passage ("…$" base of its record files) as the session's type would.
    CycleOutcome offlineTest(const std::string& passageBase);

    // ---- the engine's reports ----
    void vehicleEntered();
    void passageEvaluated(const engine::MeasurementResult& result);
    // Reads the engine's state while the background is being built: a timer calls it, counting
    // towards the bound; the operations call it first, uncounted, so they see a background the
    // engine has just finished.
    void checkBackground(bool counted = true);

signals:
    void stateChanged(station::CycleState state);
    // The background build ended: Done, or BackgroundFailed.
    void backgroundFinished(station::CycleOutcome outcome);
    // A passage ended: Done when measured (the result is in the session), otherwise why not.
    void passageFinished(station::CycleOutcome outcome);

private:
    void enter(CycleState state);
    // The session's vehicle to the engine: its measure type, and whether the passage needs
    // the light curtain's record.
    void prepareEngine();
    void endBackground(CycleOutcome outcome);

    MeasurementEngine& engine_;
    Options options_;
    CycleState state_ = CycleState::Off;
    InspectionSession session_;
    // A vehicle entered, or a recording was handed to the engine, and its result has not come.
    bool awaitingResult_ = false;
    QTimer backgroundPoll_;
    int backgroundWaitedMs_ = 0;
};

} // namespace station
