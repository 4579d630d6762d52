/*
 * Turns the signals of the engine and its three scanner units into light colours, status text, a
 * progress figure, a status code and message boxes. connectEngine makes the connections; after
 * that a slot handles its report and reaches the page through StatusLights and the hooks. The
 * lights have two sources here, the units' own signals and the engine's link states, and the later
 * report decides the colour. A device problem goes to the log, the status code, the status line
 * and a box, while a setting error stops at the log and the status line.
 */
#include "ui/workflow/LaneReports.h"

#include "engine/Profilon.h"
#include "station/EvaluationTexts.h"
#include "station/MeasuringCycle.h"
#include "station/StatusCodes.h"
#include "ui/workflow/PassageProgress.h"
#include "ui/workflow/StatusLights.h"
#include "ui/workflow/WorkflowLog.h"
#include "ui/workflow/WorkflowTexts.h"

namespace ui::workflow {

using Colour = StatusLights::Colour;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

// setProgress and resultNote may be left empty, as they are tested before use. The other hooks are
// called untested and must be set, since an empty std::function throws when called. The engine,
// the cycle and the lights are held by reference and must outlive this object.
LaneReports::LaneReports(engine::Profilon& engine, station::MeasuringCycle& cycle, StatusLights& lights,
                         Hooks hooks, QObject* parent)
    : QObject(parent), engine_(engine), cycle_(cycle), lights_(lights), hooks_(std::move(hooks)) {}

// To be called once: connect does not filter duplicates by default, so a second call would run
// each slot twice per report.
void LaneReports::connectEngine() {
    using engine::Profilon;
    connect(&engine_, &Profilon::Progress, this, &LaneReports::Progress);
    connect(&engine_, &Profilon::LightCurtainProblem, this, &LaneReports::LightCurtainProblem);
    connect(&engine_, &Profilon::DeviceWarning, this, &LaneReports::DeviceWarning);
    connect(&engine_, &Profilon::ScannerLinkChanged, this, &LaneReports::ScannerLinkChanged);

    using engine::FrontScannerUnit;
    using engine::SideScannerUnit;
    FrontScannerUnit* front = &engine_.frontUnit();
    connect(front, &FrontScannerUnit::Scanning, this, &LaneReports::FrontScanning);
    connect(front, &FrontScannerUnit::SettingError, this, &LaneReports::FrontSettingError);
    connect(front, &FrontScannerUnit::Waiting, this, &LaneReports::FrontWaiting);
    connect(front, &FrontScannerUnit::LinkLost, this, &LaneReports::FrontLinkLost);
    SideScannerUnit* left = &engine_.leftUnit();
    connect(left, &SideScannerUnit::Scanning, this, &LaneReports::LeftScanning);
    connect(left, &SideScannerUnit::Waiting, this, &LaneReports::LeftWaiting);
    connect(left, &SideScannerUnit::LinkLost, this, &LaneReports::LeftLinkLost);
    // Each side's light turns green with its background; the cycle tells when the lane's is done.
    connect(left, &SideScannerUnit::BackgroundOK, this, [this] { lights_.set(StatusLights::Left, Colour::Green); });
    SideScannerUnit* right = &engine_.rightUnit();
    connect(right, &SideScannerUnit::Scanning, this, &LaneReports::RightScanning);
    connect(right, &SideScannerUnit::Waiting, this, &LaneReports::RightWaiting);
    connect(right, &SideScannerUnit::LinkLost, this, &LaneReports::RightLinkLost);
    // With this as the context object the lambda runs in this object's thread, like the slots, and
    // the connection ends when this object is destroyed.
    connect(right, &SideScannerUnit::BackgroundOK, this, [this] { lights_.set(StatusLights::Right, Colour::Green); });
}

// The cast drops any fraction. Callers take 0 or less as no registered length and leave the gauge
// alone.
int LaneReports::standardLength() const {
    return static_cast<int>(cycle_.session().registered.length);
}

void LaneReports::Progress(engine::EvaluationStep step) {
    QString info = station::evaluationStepText(step);
    // A step without a text also skips the gauge update below.
    if (info.isEmpty())
        return; // told with the result
    if (step == engine::EvaluationStep::DimensionsDone && hooks_.resultNote)
        info += hooks_.resultNote();
    hooks_.status(info);
    if (standardLength() > 0 && step == engine::EvaluationStep::Preprocessing && hooks_.setProgress)
        hooks_.setProgress(kProgressPreprocessing);
}

void LaneReports::LightCurtainProblem(engine::LightCurtainStart problem) {
    hooks_.status(station::lightCurtainProblemText(problem));
}

void LaneReports::FrontScanning(int distance) {
    lights_.toggle(StatusLights::Front);
    // A name before :: is looked up among namespaces and types only, so text:: still means the
    // namespace although the local variable has the same name.
    const QString text = u(text::kFrontDistance).arg(distance);
    hooks_.status(text);
    qCDebug(lcWorkflow).noquote() << text;
}

// While the vehicle drives in, the gauge shows how much of its registered length has passed
// the side scanners.
void LaneReports::LeftScanning(int distance) {
    const int length = standardLength();
    // The length test also keeps the log line below from dividing by zero.
    if (length > 0 && engine_.systemState() == engine::EngineState::Measuring) {
        // The distance shrinks as the vehicle drives in: with front2Start() at 12000 and a
        // distance of 7000, 5000 has entered.
        const int entered = engine_.front2Start() - distance;
        const int progress = passageProgress(length, engine_.front2Start(), distance);
        if (hooks_.setProgress)
            hooks_.setProgress(progress);
        qCDebug(lcWorkflow).noquote() << u("进入：") << entered << u("进度：") << (length - entered) * 80 / length;
    }
    // Outside the condition, so the light blinks even without a registered length or a running
    // measurement.
    lights_.toggle(StatusLights::Left);
}

// The distance is ignored: the left unit alone drives the gauge, so the two sides cannot move it
// against each other.
void LaneReports::RightScanning(int) {
    lights_.toggle(StatusLights::Right);
}

void LaneReports::FrontWaiting() {
    // A fixed colour ends the blinking, whichever phase the last toggle left.
    lights_.set(StatusLights::Front, Colour::Green);
}
void LaneReports::LeftWaiting() {
    lights_.set(StatusLights::Left, Colour::Green);
}
void LaneReports::RightWaiting() {
    lights_.set(StatusLights::Right, Colour::Green);
}

void LaneReports::FrontSettingError(int code) {
    const QString text = u(text::kFrontSettingError).arg(code);
    hooks_.status(text);
    qCWarning(lcWorkflow).noquote() << text;
}

void LaneReports::DeviceWarning(QString text) {
    hooks_.setStatusCode(station::status::kDeviceFault);
    hooks_.status(text);
    qCWarning(lcWorkflow).noquote() << text;
    // Last, because a box may hold up this call until it is closed; the status code and the status
    // line are already set by then.
    hooks_.message(text::kHintTitle, text);
}

// The link's light follows its state (ScannerLinkChanged): yellow while it is made again.
void LaneReports::linkLost(const char* device, const QString& detail) {
    // The detail goes to the log alone; the operator reads a general text with the device's name
    // put in.
    qCWarning(lcWorkflow).noquote() << detail;
    hooks_.setStatusCode(station::status::kDeviceFault);
    const QString text = u(text::kLinkLost).arg(u(device));
    hooks_.status(text);
    hooks_.message(text::kHintTitle, text);
}

void LaneReports::FrontLinkLost(QString text) {
    linkLost(text::kFrontScanner, text);
}
void LaneReports::LeftLinkLost(QString text) {
    linkLost(text::kLeftScanner, text);
}
void LaneReports::RightLinkLost(QString text) {
    linkLost(text::kRightScanner, text);
}

// MeasurementWorkflow clears the flag behind switchedOn only after its stop pause, once the engine
// is Stopped. Link states arriving before that still colour the lights, until the workflow sets
// them all red.
void LaneReports::ScannerLinkChanged(engine::LaneScanner scanner, engine::LinkState state) {
    // Switched off, the lights are red anyway; the units' states then are their shutting down.
    if (!hooks_.switchedOn())
        return;
    // Front is the fallback: a scanner value other than Left or Right lands there.
    const StatusLights::Light light = scanner == engine::LaneScanner::Left    ? StatusLights::Left
                                      : scanner == engine::LaneScanner::Right ? StatusLights::Right
                                                                              : StatusLights::Front;
    // There is no default, so a LinkState added later would leave the light as it is until it gets
    // a case here.
    switch (state) {
    case engine::LinkState::Up:
        lights_.set(light, Colour::Green);
        break;
    // Connected is not yet Up, so it shows yellow like a retry.
    case engine::LinkState::Connected:
    case engine::LinkState::Retrying:
        lights_.set(light, Colour::Yellow);
        break;
    case engine::LinkState::Down:
    case engine::LinkState::Unreadable:
        lights_.set(light, Colour::Red);
        break;
    }
}

} // namespace ui::workflow
