// The measuring cycle as a table: every operator action in every state of the cycle, with the
// outcome, the state it leaves and the status a controlling host reads. The engine is a scripted
// one that keeps the measurement engine's states and refusals.

#include "station/MeasuringCycle.h"
#include "station/StatusCodes.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::EngineState;
using station::CycleOutcome;
using station::CycleState;
using station::MeasuringCycle;

// Drives a measuring cycle over a scripted in-memory engine and checks the outcome each action
// returns, the state it leaves and what reaches the engine and the session. The fake holds one
// engine state and a few flags; its overrides accept or refuse from these, and tests set them
// directly. The free bringTo walks a new cycle along one path (switch-on, background, start,
// vehicle, result) and stops at the wanted state. The fake reports nothing by itself, so a test
// first changes the engine's state and then calls checkBackground, vehicleEntered or
// passageEvaluated, as the engine's side would.
class ScriptedEngine : public station::MeasurementEngine {
public:
    EngineState state = EngineState::Stopped;
    bool lanePresent = false; // the units come up
    // While set, stopMeasure and cancelMeasurement refuse and passageInProgress answers true.
    bool vehicleInLane = false;
    // Set by evaluateRecording and cleared by no method here, so a test that goes on after an
    // offline test has to clear it.
    bool evaluating = false;
    bool backgroundSaved = true;
    // Starts at -1, which no test hands over, so a type found here came from the cycle.
    int measureType = -1;
    bool curtainEnabled = false;
    bool curtainAtSwitchOn = false; // the curtain was to be read when the lane came up
    // Holds accepted calls in order, plus initialise even when it fails. Refused calls leave no
    // entry, and readBackground, stopMeasure, resetPassage, evaluateRecording and the setters are
    // not logged, so checks on the last entries must not count on them.
    std::vector<std::string> calls;

    bool initialise() override {
        calls.push_back("initialise");
        // Copied now because the cycle may set the flag again at start; the curtain test compares
        // both moments.
        curtainAtSwitchOn = curtainEnabled;
        // A failed start leaves InitialisationFailed, not Stopped, so the cycle has something to
        // clear up before it tries again.
        state = lanePresent ? EngineState::Initialised : EngineState::InitialisationFailed;
        return lanePresent;
    }
    bool shutdown() override {
        calls.push_back("shutdown");
        state = EngineState::Stopped;
        return true;
    }
    EngineState systemState() override { return state; }
    // Stays in Background until a test moves the state on, which lets a test play a background
    // that ends, hangs or breaks off.
    bool buildBackground() override {
        if (state != EngineState::Initialised)
            return false;
        calls.push_back("buildBackground");
        state = EngineState::Background;
        return true;
    }
    // Goes straight to BackgroundReady without passing through Background, so a cycle that reads a
    // saved background is Ready at once, with no checkBackground between.
    bool readBackground() override {
        if (state != EngineState::Initialised || !backgroundSaved)
            return false;
        state = EngineState::BackgroundReady;
        return true;
    }
    bool abandonBackground() override {
        calls.push_back("abandonBackground");
        // Back to Initialised, the one state from which buildBackground and readBackground are
        // accepted, so a new attempt is possible after a timeout.
        state = EngineState::Initialised;
        return true;
    }
    bool startMeasure() override {
        // BackgroundReady serves the first vehicle, Waiting the later ones. While Measuring, a
        // second start is refused unless the measurement is cancelled first.
        if (state != EngineState::BackgroundReady && state != EngineState::Waiting)
            return false;
        calls.push_back("startMeasure");
        state = EngineState::Measuring;
        return true;
    }
    bool stopMeasure() override {
        // Refuses while Measuring: an armed lane is left through cancelMeasurement instead.
        if ((state != EngineState::BackgroundReady && state != EngineState::Waiting) ||
            vehicleInLane)
            return false;
        state = EngineState::Waiting;
        return true;
    }
    bool resetPassage() override { return !passageInProgress(); }
    bool cancelMeasurement() override {
        // A vehicle already in the lane blocks the cancel, even if the cycle has not yet been told
        // of it.
        if (vehicleInLane || state != EngineState::Measuring)
            return false;
        calls.push_back("cancelMeasurement");
        state = EngineState::Waiting;
        return true;
    }
    bool passageInProgress() const override { return vehicleInLane || evaluating; }
    // Ignores the path and leaves the engine's state alone; it marks an evaluation as pending, and
    // the test delivers the result through passageEvaluated.
    bool evaluateRecording(const std::string&) override {
        if (passageInProgress())
            return false;
        evaluating = true;
        return true;
    }
    void setMeasureType(int n) override { measureType = n; }
    void setLightCurtainEnabled(bool enabled) override { curtainEnabled = enabled; }
};

engine::MeasurementResult measured() {
    engine::MeasurementResult r;
    r.status = engine::MeasurementStatus::Measured;
    // 4600 by 1800 by 1480 are also the registered values in the judging test, so an unchanged
    // result passes there.
    r.outline = {4600, 1800, 1480};
    return r;
}

// A bound of 300 ms at 100 ms a check allows three checks before the background is given up. The
// lambda runs once, so the constant can be filled field by field.
const MeasuringCycle::Options kOptions = [] {
    MeasuringCycle::Options o;
    o.backgroundTimeoutMs = 300;
    o.backgroundPollMs = 100;
    return o;
}();

// Drives a new cycle on a working lane into the state.
void bringTo(ScriptedEngine& engine, MeasuringCycle& cycle, CycleState target) {
    // Set even for Off, so that a switch-on tried from there succeeds.
    engine.lanePresent = true;
    if (target == CycleState::Off)
        return;
    // A failed ASSERT leaves this helper but not the calling test, which is why the table checks
    // the state again after the call.
    ASSERT_EQ(cycle.switchOn(), CycleOutcome::Done);
    if (target == CycleState::On)
        return;
    ASSERT_EQ(cycle.buildBackground(), CycleOutcome::Done);
    if (target == CycleState::BuildingBackground)
        return;
    // The fake does not finish a background by itself; the cycle sees the change at its next
    // check.
    engine.state = EngineState::BackgroundReady;
    cycle.checkBackground();
    if (target == CycleState::Ready)
        return;
    // Without a type, start would answer NoVehicleType and the walk would end here.
    cycle.session().measureType = 6;
    ASSERT_EQ(cycle.start(), CycleOutcome::Done);
    if (target == CycleState::Armed)
        return;
    // Set before the cycle is told, so that engine and cycle agree that a vehicle is inside.
    engine.vehicleInLane = true;
    cycle.vehicleEntered();
    if (target == CycleState::Measuring)
        return;
    // Both are put back before the result arrives; otherwise passageInProgress would stay true,
    // and startMeasure would refuse the next vehicle.
    engine.vehicleInLane = false;
    engine.state = EngineState::Waiting;
    cycle.passageEvaluated(measured());
    // A target that gets this far must be Evaluated; a state added later without its own step
    // fails here.
    ASSERT_EQ(target, CycleState::Evaluated);
}

class Cycle : public ::testing::Test {
protected:
    // The qualified name is needed: the member hides the free function, and a plain call would
    // look no further than the class.
    void bringTo(CycleState target) { ::bringTo(engine, cycle, target); }

    // Declared before the cycle, which works on this same object: members are built in this order
    // and destroyed in reverse, so the engine outlives the cycle.
    ScriptedEngine engine;
    MeasuringCycle cycle{engine, kOptions};
};

// An action with its name, so the table can run it and a failure message can say which it was.
struct Step {
    const char* action;
    std::function<CycleOutcome(MeasuringCycle&)> run;
};

const Step kSwitchOn{"switchOn", [](MeasuringCycle& c) { return c.switchOn(); }};
const Step kSwitchOff{"switchOff", [](MeasuringCycle& c) { return c.switchOff(); }};
const Step kBackground{"buildBackground", [](MeasuringCycle& c) { return c.buildBackground(); }};
const Step kRead{"readBackground", [](MeasuringCycle& c) { return c.readBackground(); }};
const Step kNext{"nextMeasurement", [](MeasuringCycle& c) { return c.nextMeasurement(); }};
// Chooses a type first, so the table shows refusals that come from the lane's state; the missing
// type has its own test.
const Step kStart{"start", [](MeasuringCycle& c) {
                      c.session().measureType = 6;
                      return c.start();
                  }};
const Step kStop{"stop", [](MeasuringCycle& c) { return c.stop(); }};
// The fake does not read the path, so no recording has to exist.
const Step kOffline{"offlineTest",
                    [](MeasuringCycle& c) { return c.offlineTest("Datas/6/R20261214_080000$"); }};

struct Row {
    CycleState from;
    Step step;
    CycleOutcome outcome;
    CycleState to;
    int remoteStatus;
};

// Has no default label, so a compiler that warns about unhandled enum values can point out a new
// state; a value outside the enum gives "?".
const char* stateName(CycleState s) {
    switch (s) {
    case CycleState::Off:
        return "Off";
    case CycleState::On:
        return "On";
    case CycleState::BuildingBackground:
        return "BuildingBackground";
    case CycleState::Ready:
        return "Ready";
    case CycleState::Armed:
        return "Armed";
    case CycleState::Measuring:
        return "Measuring";
    case CycleState::Evaluated:
        return "Evaluated";
    }
    return "?";
}

TEST(CycleTable, everyActionInEveryState_answersWithItsOutcomeAndStatus) {
    using S = CycleState;
    using O = CycleOutcome;
    namespace st = station::status;
    // Ready refuses a new background with DevicesNotReady, as the fake builds only from
    // Initialised and is at BackgroundReady by then. Armed refuses it with PassageInProgress
    // although no vehicle has come yet. An offline test leaves the state as it was, since its
    // result is still pending: from Evaluated it ends in Evaluated, and from Off it needs no lane.
    const Row rows[] = {
        {S::Off, kSwitchOn, O::Done, S::On, 0},
        {S::Off, kSwitchOff, O::Done, S::Off, 0},
        {S::Off, kBackground, O::NotSwitchedOn, S::Off, st::kNotStartedOrNoBackground},
        {S::Off, kNext, O::NoBackground, S::Off, st::kNotStartedOrNoBackground},
        {S::Off, kStart, O::DevicesNotReady, S::Off, st::kDevicesNotReady},
        {S::Off, kStop, O::Done, S::Off, 0},
        {S::Off, kOffline, O::Done, S::Off, 0},

        {S::On, kSwitchOn, O::Done, S::On, 0},
        {S::On, kSwitchOff, O::Done, S::Off, 0},
        {S::On, kBackground, O::Done, S::BuildingBackground, 0},
        {S::On, kRead, O::Done, S::Ready, 0},
        {S::Off, kRead, O::NotSwitchedOn, S::Off, st::kNotStartedOrNoBackground},
        {S::Armed, kRead, O::PassageInProgress, S::Armed, st::kStillMeasuring},
        {S::On, kNext, O::NoBackground, S::On, st::kNotStartedOrNoBackground},
        {S::On, kStart, O::DevicesNotReady, S::On, st::kDevicesNotReady},

        {S::BuildingBackground, kBackground, O::Done, S::BuildingBackground, 0},
        {S::BuildingBackground, kNext, O::NoBackground, S::BuildingBackground,
         st::kNotStartedOrNoBackground},
        {S::BuildingBackground, kSwitchOff, O::Done, S::Off, 0},

        {S::Ready, kNext, O::Done, S::Ready, 0},
        {S::Ready, kStart, O::Done, S::Armed, 0},
        {S::Ready, kStop, O::Done, S::Ready, 0},
        {S::Ready, kBackground, O::DevicesNotReady, S::Ready, st::kDevicesNotReady},
        {S::Ready, kOffline, O::Done, S::Ready, 0},

        {S::Armed, kNext, O::Done, S::Ready, 0},
        {S::Armed, kStop, O::Done, S::Ready, 0},
        {S::Armed, kStart, O::Done, S::Armed, 0},
        {S::Armed, kBackground, O::PassageInProgress, S::Armed, st::kStillMeasuring},
        {S::Armed, kOffline, O::PassageInProgress, S::Armed, st::kStillMeasuring},
        {S::Armed, kSwitchOff, O::Done, S::Off, 0},

        {S::Measuring, kNext, O::PassageInProgress, S::Measuring, st::kStillMeasuring},
        {S::Measuring, kStop, O::PassageInProgress, S::Measuring, st::kStillMeasuring},
        {S::Measuring, kStart, O::PassageInProgress, S::Measuring, st::kStillMeasuring},
        {S::Measuring, kOffline, O::PassageInProgress, S::Measuring, st::kStillMeasuring},
        {S::Measuring, kBackground, O::PassageInProgress, S::Measuring, st::kStillMeasuring},

        {S::Evaluated, kNext, O::Done, S::Ready, 0},
        {S::Evaluated, kStart, O::Done, S::Armed, 0},
        {S::Evaluated, kOffline, O::Done, S::Evaluated, 0},
        {S::Evaluated, kSwitchOff, O::Done, S::Off, 0},
    };
    for (const Row& row : rows) {
        // A new engine and cycle for each row, so no row depends on what an earlier one left.
        ScriptedEngine engine;
        MeasuringCycle cycle(engine, kOptions);
        ::bringTo(engine, cycle, row.from);
        // Stops the test if the walk fell short, because the action would then be judged from the
        // wrong state.
        ASSERT_EQ(cycle.state(), row.from) << stateName(row.from);
        const CycleOutcome outcome = row.step.run(cycle);
        const std::string where = std::string(stateName(row.from)) + " " + row.step.action;
        EXPECT_EQ(outcome, row.outcome) << where << ": " << station::outcomeName(outcome);
        EXPECT_EQ(cycle.state(), row.to) << where << ": " << stateName(cycle.state());
        // The host's code is derived from the outcome alone, so the value just returned is enough
        // to check it.
        EXPECT_EQ(station::remoteStatusCode(outcome), row.remoteStatus) << where;
    }
}

TEST_F(Cycle, laneThatDoesNotComeUp_staysOffAndSaysDevicesNotReady) {
    engine.lanePresent = false;
    EXPECT_EQ(cycle.switchOn(), CycleOutcome::DevicesNotReady);
    EXPECT_EQ(cycle.state(), CycleState::Off);
    // Shows that the refusal came after the engine was tried, not before.
    EXPECT_TRUE(std::find(engine.calls.begin(), engine.calls.end(), "initialise") !=
                engine.calls.end());
    engine.lanePresent = true;
    EXPECT_EQ(cycle.switchOn(), CycleOutcome::Done) << "the next switch-on starts from scratch";
    // The list ends with shutdown, then initialise: the failed attempt is closed before the lane
    // is brought up again.
    EXPECT_EQ(engine.calls.at(engine.calls.size() - 2), "shutdown");
}

TEST_F(Cycle, startRefusals_comeInTheWindowsOrder) {
    bringTo(CycleState::Ready);
    EXPECT_EQ(cycle.start(), CycleOutcome::NoVehicleType) << "no type chosen yet";
    EXPECT_EQ(station::remoteStatusCode(CycleOutcome::NoVehicleType),
              station::status::kNoVehicleType);

    MeasuringCycle::Options networkMode;
    networkMode.inspectionNetworkMode = true;
    // A second cycle on the same engine that was never switched on itself. DevicesNotReady would
    // fit too, so the answer shows that the missing vehicle data is checked first.
    MeasuringCycle networked(engine, networkMode);
    // Chosen so that a missing type cannot be the reason for the refusal.
    networked.session().measureType = 1;
    EXPECT_EQ(networked.start(), CycleOutcome::VehicleDataFirst)
        << "inspection-network mode: the service's record first, whatever the lane's state";
}

// While the vehicle's record is being saved (a database held by another program may keep it
// waiting) the session is neither given up nor measured again, so the save stores the values
// and pictures it was asked to; once it has ended both are allowed again.
TEST_F(Cycle, saveUnderWay_keepsTheSessionUntilItEnds) {
    using Saved = station::InspectionSession::Saved;
    bringTo(CycleState::Evaluated);
    cycle.session().measureType = 6;
    cycle.session().plate = QStringLiteral("京A12345");
    cycle.session().saved = Saved::Saving;
    EXPECT_EQ(cycle.nextMeasurement(), CycleOutcome::SaveInProgress);
    // Asks without starting, and must agree with what start answers on the next line.
    EXPECT_EQ(cycle.canStart(), CycleOutcome::SaveInProgress);
    EXPECT_EQ(cycle.start(), CycleOutcome::SaveInProgress);
    EXPECT_EQ(cycle.state(), CycleState::Evaluated);
    EXPECT_EQ(cycle.session().plate, QStringLiteral("京A12345"));
    EXPECT_EQ(station::remoteStatusCode(CycleOutcome::SaveInProgress), 0)
        << "the save's own code (9 or 10) follows";

    // Set by hand in place of a finished save; the same call that was refused above now goes
    // through and empties the session.
    cycle.session().saved = Saved::Stored;
    EXPECT_EQ(cycle.nextMeasurement(), CycleOutcome::Done);
    EXPECT_TRUE(cycle.session().plate.isEmpty());
}

TEST_F(Cycle, startHandsTheSessionsMeasureTypeToTheEngine) {
    bringTo(CycleState::Ready);
    // Differs from the engine's initial -1 and from the 6 used by the other helpers, so only a
    // handover can produce it.
    cycle.session().measureType = 15;
    ASSERT_EQ(cycle.start(), CycleOutcome::Done);
    EXPECT_EQ(engine.measureType, 15);
}

// The light curtain is read for a trailer's coupling pin when the pin is searched, and for
// every vehicle when the curtain gives the length; its port is opened at switch-on for either.
TEST(CycleCurtain, readWhereTheVehicleOrTheLengthNeedsIt) {
    // At switch-on no vehicle is known yet, so the options alone decide: K33 with the pin search
    // opens the port and then does without the curtain at start. B18 with the same options reads
    // it at both moments.
    const struct {
        const char* vehicleType;
        bool pinSearch;
        bool lengthFromCurtain;
        bool atSwitchOn;
        bool atStart;
    } cases[] = {
        {"B18 重型仓栅式半挂车", true, false, true, true},
        {"B18 重型仓栅式半挂车", false, false, false, false},
        {"K33 小型轿车", true, false, true, false},
        {"K33 小型轿车", false, true, true, true},
        {"G17 重型仓栅式全挂车", true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.vehicleType) + (c.pinSearch ? " pin" : "") + (c.lengthFromCurtain ? " curtain" : ""));
        ScriptedEngine engine;
        // The options have to be complete before the cycle is switched on, since that is when the
        // fake records the curtain flag.
        MeasuringCycle::Options options = kOptions;
        options.pinSearch = c.pinSearch;
        options.length.fromLightCurtain = c.lengthFromCurtain;
        MeasuringCycle cycle(engine, options);
        bringTo(engine, cycle, CycleState::Ready);
        EXPECT_EQ(engine.curtainAtSwitchOn, c.atSwitchOn);
        cycle.session().vehicleType = QString::fromUtf8(c.vehicleType);
        // The same number in each case, even for the car, so the different results at start come
        // from the vehicle type text and the options.
        cycle.session().measureType = 3;
        ASSERT_EQ(cycle.start(), CycleOutcome::Done);
        EXPECT_EQ(engine.curtainEnabled, c.atStart);
    }
}

TEST_F(Cycle, backgroundEnds_readyWhenBuiltAndBackOnWhenItTakesTooLong) {
    bringTo(CycleState::BuildingBackground);
    QSignalSpy finished(&cycle, &MeasuringCycle::backgroundFinished);
    // Calls the check directly instead of waiting for a timer: 100, 200 and 300 ms, and the third
    // reaches the bound. The engine stays in Background throughout.
    for (int i = 0; i < 3; ++i)
        cycle.checkBackground();
    ASSERT_EQ(finished.count(), 1) << "300 ms bound at 100 ms a check";
    EXPECT_EQ(finished.at(0).at(0).value<CycleOutcome>(), CycleOutcome::BackgroundFailed);
    EXPECT_EQ(cycle.state(), CycleState::On);
    EXPECT_EQ(engine.calls.back(), "abandonBackground");

    // Accepted only because abandoning the first attempt put the engine back to Initialised.
    ASSERT_EQ(cycle.buildBackground(), CycleOutcome::Done);
    engine.state = EngineState::BackgroundReady;
    cycle.checkBackground();
    // The spy keeps earlier signals, so the total is now two and the new outcome is at index 1.
    ASSERT_EQ(finished.count(), 2);
    EXPECT_EQ(finished.at(1).at(0).value<CycleOutcome>(), CycleOutcome::Done);
    EXPECT_EQ(cycle.state(), CycleState::Ready);
}

TEST_F(Cycle, scannersThatStopDuringTheBackground_leaveTheLaneOff) {
    bringTo(CycleState::BuildingBackground);
    // The cycle learns of this at its next check and goes to Off at once, without using up the
    // time bound. On would offer a lane whose engine has stopped.
    engine.state = EngineState::Stopped;
    cycle.checkBackground();
    EXPECT_EQ(cycle.state(), CycleState::Off);
}

TEST_F(Cycle, passageOutcomes_endTheVehiclesPassageWithTheirStatus) {
    using engine::MeasurementStatus;
    // Three of the outcomes share one host status, so the outcome itself is checked as well to
    // tell them apart.
    struct Case {
        MeasurementStatus status;
        CycleOutcome outcome;
        int remoteStatus;
    } cases[] = {
        {MeasurementStatus::Measured, CycleOutcome::Done, 0},
        {MeasurementStatus::OverSpeed, CycleOutcome::OverSpeed, station::status::kOverSpeed},
        {MeasurementStatus::FileReadFailed, CycleOutcome::Unreadable,
         station::status::kMeasurementIncomplete},
        {MeasurementStatus::NoLanePosition, CycleOutcome::NoLanePosition,
         station::status::kMeasurementIncomplete},
        {MeasurementStatus::ScannerLost, CycleOutcome::ScannerLost,
         station::status::kMeasurementIncomplete},
    };
    bringTo(CycleState::Ready);
    QSignalSpy finished(&cycle, &MeasuringCycle::passageFinished);
    for (const Case& c : cases) {
        // One cycle runs through all the cases: the first call comes from Ready, the later ones
        // from Evaluated.
        ASSERT_EQ(cycle.nextMeasurement(), CycleOutcome::Done);
        // Set again each time because nextMeasurement empties the session. Zero is a real type
        // here and differs from none chosen.
        cycle.session().measureType = 0;
        ASSERT_EQ(cycle.start(), CycleOutcome::Done);
        cycle.vehicleEntered();
        // Waiting lets the next case's start be accepted; left at Measuring, the engine would
        // refuse it.
        engine.state = EngineState::Waiting;
        engine::MeasurementResult r = measured();
        r.status = c.status;
        cycle.passageEvaluated(r);
        // takeLast removes the signal it reads, so each case sees its own and not one left by the
        // case before.
        EXPECT_EQ(finished.takeLast().at(0).value<CycleOutcome>(), c.outcome);
        EXPECT_EQ(station::remoteStatusCode(c.outcome), c.remoteStatus);
        // Refused passages end in Evaluated too, and the session keeps their result with its
        // status.
        EXPECT_EQ(cycle.state(), CycleState::Evaluated);
        ASSERT_TRUE(cycle.session().result);
        EXPECT_EQ(cycle.session().result->status, c.status);
    }
}

// The judgement is the cycle's: every front end finds the same values and verdicts in the
// session, with the length the lane's rule gives and only the checks switched on.
TEST_F(Cycle, measuredPassage_putsItsValuesAndVerdictsIntoTheSession) {
    bringTo(CycleState::Ready);
    // In the second case the measured width of 1800 stands against 1500 registered, so the width
    // and the overall verdict fail while the length passes.
    struct Case {
        const char* what;
        station::LengthRule rule;
        station::VehicleValues registered;
        double length;
        bool overallOk, lengthOk, widthOk;
    } cases[] = {
        {"as registered", {}, {.length = 4600, .width = 1800, .height = 1480}, 4600, true, true, true},
        {"width 300 over", {}, {.length = 4600, .width = 1500, .height = 1480}, 4600, false, true, false},
        // The curtain saw 400 mm more: the length is now the one that fails.
        {"curtain length", {.fromLightCurtain = true}, {.length = 4600, .width = 1800, .height = 1480}, 5000,
         false, false, true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(cycle.nextMeasurement(), CycleOutcome::Done);
        // Changed on the live cycle, which shows that the rule is not fixed when the cycle is
        // built.
        cycle.options().length = c.rule;
        cycle.session().measureType = 6;
        // Has to follow nextMeasurement, which starts an empty session and would drop these
        // values.
        cycle.session().registered = c.registered;
        ASSERT_EQ(cycle.start(), CycleOutcome::Done);
        cycle.vehicleEntered();
        engine.state = EngineState::Waiting;
        engine::MeasurementResult r = measured();
        // Present in every case but used only where the rule asks for the curtain: the first two
        // still expect 4600, the third 5000.
        r.curtainLength = 5000;
        cycle.passageEvaluated(r);
        const station::InspectionSession& s = cycle.session();
        EXPECT_EQ(s.measured.length, c.length) << c.what;
        EXPECT_EQ(s.measured.width, 1800) << c.what;
        // The verdicts are optional, so their presence is asserted before they are read.
        ASSERT_TRUE(s.verdicts) << c.what;
        EXPECT_EQ(s.verdicts->overallOk, c.overallOk) << c.what;
        EXPECT_EQ(s.verdicts->lengthOk, c.lengthOk) << c.what;
        EXPECT_EQ(s.verdicts->widthOk, c.widthOk) << c.what;
    }
    // A refused passage of the same vehicle is not judged.
    cycle.session().measureType = 6;
    engine::MeasurementResult refused = measured();
    refused.status = engine::MeasurementStatus::OverSpeed;
    // No nextMeasurement came before this, so the session still held the last case's verdicts;
    // they have to be cleared, not merely left unwritten.
    cycle.passageEvaluated(refused);
    EXPECT_FALSE(cycle.session().verdicts);
}

TEST_F(Cycle, nextMeasurement_startsAnEmptySession) {
    // Starts from Evaluated so that the result and the measure type are filled and their removal
    // can be seen.
    bringTo(CycleState::Evaluated);
    cycle.session().plate = QStringLiteral("京A12345");
    cycle.session().serialNumber = QStringLiteral("4400002026121400001");
    cycle.session().vehicleDataRetrieved = true;
    ASSERT_EQ(cycle.nextMeasurement(), CycleOutcome::Done);
    EXPECT_TRUE(cycle.session().plate.isEmpty());
    EXPECT_TRUE(cycle.session().serialNumber.isEmpty());
    EXPECT_FALSE(cycle.session().vehicleDataRetrieved);
    EXPECT_FALSE(cycle.session().result);
    // Unset rather than zero, so the next start asks for a type instead of reusing the last
    // vehicle's.
    EXPECT_FALSE(cycle.session().measureType);
}

TEST_F(Cycle, offlineResultPending_refusesTheNextVehicleUntilItArrives) {
    bringTo(CycleState::Ready);
    ASSERT_EQ(cycle.offlineTest("Datas/0/R20261214_080000$"), CycleOutcome::Done);
    // The cycle's state is still Ready here, so the refusal comes from the pending evaluation and
    // not from the state.
    EXPECT_EQ(cycle.nextMeasurement(), CycleOutcome::PassageInProgress);
    EXPECT_EQ(cycle.offlineTest("Datas/0/R20261214_080000$"), CycleOutcome::PassageInProgress);
    // Cleared before the result is delivered, as the fake does not do it; otherwise the last call
    // would still be refused.
    engine.evaluating = false;
    cycle.passageEvaluated(measured());
    EXPECT_EQ(cycle.state(), CycleState::Evaluated);
    EXPECT_EQ(cycle.nextMeasurement(), CycleOutcome::Done);
}

TEST_F(Cycle, vehicleThatCameWhileDisarming_keepsThePassage) {
    bringTo(CycleState::Armed);
    engine.vehicleInLane = true; // the engine saw it before the cycle heard of it
    // The engine refuses the cancel because of the vehicle, and the cycle has to stay Armed so
    // that the passage still finds its session.
    EXPECT_EQ(cycle.nextMeasurement(), CycleOutcome::PassageInProgress);
    EXPECT_EQ(cycle.state(), CycleState::Armed);
}

} // namespace
