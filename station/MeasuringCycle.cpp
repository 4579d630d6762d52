#include "station/MeasuringCycle.h"

#include "station/StatusCodes.h"
#include "station/VehicleTypes.h"

namespace station {

using engine::EngineState;

const char* outcomeName(CycleOutcome outcome) {
    switch (outcome) {
    case CycleOutcome::Done:
        return "done";
    case CycleOutcome::NotSwitchedOn:
        return "not-switched-on";
    case CycleOutcome::NoBackground:
        return "no-background";
    case CycleOutcome::DevicesNotReady:
        return "devices-not-ready";
    case CycleOutcome::BackgroundFailed:
        return "background-failed";
    case CycleOutcome::NoVehicleType:
        return "no-vehicle-type";
    case CycleOutcome::VehicleDataFirst:
        return "vehicle-data-first";
    case CycleOutcome::PassageInProgress:
        return "passage-in-progress";
    case CycleOutcome::SaveInProgress:
        return "save-in-progress";
    case CycleOutcome::OverSpeed:
        return "over-speed";
    case CycleOutcome::Unreadable:
        return "unreadable";
    case CycleOutcome::NoLanePosition:
        return "no-lane-position";
    case CycleOutcome::ScannerLost:
        return "scanner-lost";
    }
    return "unknown";
}

int remoteStatusCode(CycleOutcome outcome) {
    switch (outcome) {
    case CycleOutcome::Done:
        return 0;
    case CycleOutcome::NotSwitchedOn:
    case CycleOutcome::NoBackground:
        return status::kNotStartedOrNoBackground;
    case CycleOutcome::DevicesNotReady:
    case CycleOutcome::BackgroundFailed:
        return status::kDevicesNotReady;
    case CycleOutcome::NoVehicleType:
        return status::kNoVehicleType;
    case CycleOutcome::VehicleDataFirst:
    case CycleOutcome::SaveInProgress:
        return 0; // the operator is told; the status stays (the save sets its own)
    case CycleOutcome::PassageInProgress:
        return status::kStillMeasuring;
    case CycleOutcome::OverSpeed:
        return status::kOverSpeed;
    case CycleOutcome::Unreadable:
    case CycleOutcome::NoLanePosition:
    case CycleOutcome::ScannerLost:
        return status::kMeasurementIncomplete;
    }
    return 0;
}

MeasuringCycle::MeasuringCycle(MeasurementEngine& engine, Options options, QObject* parent)
    : QObject(parent), engine_(engine), options_(options) {
    backgroundPoll_.setInterval(options_.backgroundPollMs);
    connect(&backgroundPoll_, &QTimer::timeout, this, [this] { checkBackground(); });
}

void MeasuringCycle::enter(CycleState state) {
    if (state == state_)
        return;
    state_ = state;
    emit stateChanged(state);
}

// ---- devices on and off ----

CycleOutcome MeasuringCycle::switchOn() {
    if (state_ != CycleState::Off)
        return CycleOutcome::Done;
    engine_.shutdown(); // clears a half-started state
    // The curtain's port is opened at switch-on if any vehicle may need it; each start then
    // says whether its vehicle does.
    engine_.setLightCurtainEnabled(options_.pinSearch || options_.length.fromLightCurtain);
    // A lane that did not come up stays as it is, so that the scanners that did can be told
    // from those that did not; the next switch-on starts from scratch.
    if (!engine_.initialise() || engine_.systemState() != EngineState::Initialised)
        return CycleOutcome::DevicesNotReady;
    enter(CycleState::On);
    return CycleOutcome::Done;
}

CycleOutcome MeasuringCycle::switchOff() {
    backgroundPoll_.stop();
    awaitingResult_ = false;
    engine_.shutdown(); // a passage cut short by the stop is not evaluated
    enter(CycleState::Off);
    return CycleOutcome::Done;
}

// ---- background ----

CycleOutcome MeasuringCycle::buildBackground() {
    switch (state_) {
    case CycleState::Off:
        return CycleOutcome::NotSwitchedOn;
    case CycleState::Armed:
    case CycleState::Measuring:
        return CycleOutcome::PassageInProgress;
    case CycleState::BuildingBackground:
        return CycleOutcome::Done;
    case CycleState::On:
    case CycleState::Ready:
    case CycleState::Evaluated:
        break;
    }
    if (!engine_.buildBackground())
        return CycleOutcome::DevicesNotReady;
    backgroundWaitedMs_ = 0;
    backgroundPoll_.start();
    enter(CycleState::BuildingBackground);
    return CycleOutcome::Done;
}

CycleOutcome MeasuringCycle::readBackground() {
    if (state_ == CycleState::Off)
        return CycleOutcome::NotSwitchedOn;
    if (state_ == CycleState::Armed || state_ == CycleState::Measuring)
        return CycleOutcome::PassageInProgress;
    if (!engine_.readBackground())
        return CycleOutcome::BackgroundFailed;
    backgroundPoll_.stop();
    enter(CycleState::Ready);
    return CycleOutcome::Done;
}

void MeasuringCycle::checkBackground(bool counted) {
    if (state_ != CycleState::BuildingBackground)
        return;
    if (counted)
        backgroundWaitedMs_ += options_.backgroundPollMs;
    const EngineState engineState = engine_.systemState();
    if (engineState == EngineState::BackgroundReady) {
        endBackground(CycleOutcome::Done);
        return;
    }
    if (engineState == EngineState::Stopped) {
        endBackground(CycleOutcome::BackgroundFailed);
        return;
    }
    // A beam that never echoes would keep the background from ever completing.
    if (backgroundWaitedMs_ >= options_.backgroundTimeoutMs) {
        engine_.abandonBackground();
        endBackground(CycleOutcome::BackgroundFailed);
    }
}

void MeasuringCycle::endBackground(CycleOutcome outcome) {
    backgroundPoll_.stop();
    if (outcome == CycleOutcome::Done)
        enter(CycleState::Ready);
    else
        enter(engine_.systemState() == EngineState::Stopped ? CycleState::Off : CycleState::On);
    emit backgroundFinished(outcome);
}

// ---- a vehicle ----

bool MeasuringCycle::passageUnderWay() const {
    return state_ == CycleState::Measuring || awaitingResult_ || engine_.passageInProgress();
}

CycleOutcome MeasuringCycle::nextMeasurement() {
    // The vehicle's record and pictures are on their way to the store; they go first.
    if (session_.saved == InspectionSession::Saved::Saving)
        return CycleOutcome::SaveInProgress;
    // The engine may have finished the background since the last look.
    checkBackground(false);
    switch (state_) {
    case CycleState::Off:
    case CycleState::On:
    case CycleState::BuildingBackground:
        return CycleOutcome::NoBackground;
    case CycleState::Measuring:
        return CycleOutcome::PassageInProgress;
    case CycleState::Armed:
        // The vehicle may have come in the meantime.
        if (passageUnderWay() || !engine_.cancelMeasurement())
            return CycleOutcome::PassageInProgress;
        break;
    case CycleState::Ready:
    case CycleState::Evaluated:
        if (awaitingResult_ || engine_.passageInProgress())
            return CycleOutcome::PassageInProgress;
        engine_.stopMeasure();
        break;
    }
    engine_.resetPassage();
    session_ = InspectionSession{};
    enter(CycleState::Ready);
    return CycleOutcome::Done;
}

CycleOutcome MeasuringCycle::canStart() const {
    // A new passage would replace the values the save is storing.
    if (session_.saved == InspectionSession::Saved::Saving)
        return CycleOutcome::SaveInProgress;
    if (!session_.measureType)
        return CycleOutcome::NoVehicleType;
    if (options_.inspectionNetworkMode && !session_.vehicleDataRetrieved)
        return CycleOutcome::VehicleDataFirst;
    return CycleOutcome::Done;
}

CycleOutcome MeasuringCycle::start() {
    if (const CycleOutcome refused = canStart(); refused != CycleOutcome::Done)
        return refused;
    checkBackground(false);
    if (state_ == CycleState::Armed)
        return CycleOutcome::Done;
    if (state_ == CycleState::Measuring || awaitingResult_)
        return CycleOutcome::PassageInProgress;
    // Armed again after a result, the same vehicle drives through once more.
    if (state_ != CycleState::Ready && state_ != CycleState::Evaluated)
        return CycleOutcome::DevicesNotReady;
    prepareEngine();
    if (!engine_.startMeasure())
        return CycleOutcome::DevicesNotReady;
    session_.result.reset();
    enter(CycleState::Armed);
    return CycleOutcome::Done;
}

CycleOutcome MeasuringCycle::stop() {
    if (state_ == CycleState::Measuring)
        return CycleOutcome::PassageInProgress;
    if (state_ != CycleState::Armed)
        return CycleOutcome::Done;
    if (!engine_.cancelMeasurement())
        return CycleOutcome::PassageInProgress;
    enter(CycleState::Ready);
    return CycleOutcome::Done;
}

CycleOutcome MeasuringCycle::offlineTest(const std::string& passageBase) {
    if (state_ == CycleState::Armed || state_ == CycleState::Measuring || awaitingResult_ ||
        engine_.passageInProgress())
        return CycleOutcome::PassageInProgress;
    if (session_.measureType)
        prepareEngine();
    if (!engine_.evaluateRecording(passageBase))
        return CycleOutcome::PassageInProgress;
    // The lane keeps its state: a recording is evaluated on a lane that is off as well.
    awaitingResult_ = true;
    return CycleOutcome::Done;
}

void MeasuringCycle::prepareEngine() {
    engine_.setMeasureType(*session_.measureType);
    // The curtain's record holds the coupling pin of a trailer, and the length of every
    // vehicle where the curtain gives the length (without it that length would be 0).
    const bool trailer = isTrailer(typeCode(session_.vehicleType));
    engine_.setLightCurtainEnabled(options_.length.fromLightCurtain || (options_.pinSearch && trailer));
}

void MeasuringCycle::vehicleEntered() {
    if (state_ != CycleState::Armed)
        return;
    awaitingResult_ = true;
    enter(CycleState::Measuring);
}

void MeasuringCycle::passageEvaluated(const engine::MeasurementResult& result) {
    session_.result = result;
    CycleOutcome outcome = CycleOutcome::Done;
    switch (result.status) {
    case engine::MeasurementStatus::Measured:
        break;
    case engine::MeasurementStatus::OverSpeed:
        outcome = CycleOutcome::OverSpeed;
        break;
    case engine::MeasurementStatus::FileReadFailed:
        outcome = CycleOutcome::Unreadable;
        break;
    case engine::MeasurementStatus::NoLanePosition:
        outcome = CycleOutcome::NoLanePosition;
        break;
    case engine::MeasurementStatus::ScannerLost:
        outcome = CycleOutcome::ScannerLost;
        break;
    }
    if (outcome == CycleOutcome::Done) {
        session_.measured =
            measuredValues(result, session_.measureType.value_or(result.measureType), options_.length, session_.measured);
        session_.verdicts = judgeResult(judgementInput(session_, options_.checks));
    } else {
        session_.verdicts.reset(); // a refused passage is not judged
    }
    awaitingResult_ = false;
    // Measured or refused, the vehicle's passage is over: the next one starts with
    // nextMeasurement. A recording evaluated on a lane that is off or has no background leaves
    // the lane as it was.
    if (state_ == CycleState::Armed || state_ == CycleState::Measuring ||
        state_ == CycleState::Ready || state_ == CycleState::Evaluated)
        enter(CycleState::Evaluated);
    emit passageFinished(outcome);
}

} // namespace station
