#include "ui/workflow/MeasurementWorkflow.h"

#include "engine/Profilon.h"
#include "records/archive/DiskSpace.h"
#include "station/ConfigurationHints.h"
#include "station/EvaluationTexts.h"
#include "station/MeasuringCycle.h"
#include "ui/settings/SettingsStore.h"
#include "ui/workflow/AxleDistanceStep.h"
#include "ui/workflow/CameraPictures.h"
#include "ui/workflow/CycleSettings.h"
#include "ui/workflow/DelayedSteps.h"
#include "ui/workflow/LaneReports.h"
#include "ui/workflow/LedAnnouncer.h"
#include "ui/workflow/MeasuringPage.h"
#include "ui/workflow/PassageProgress.h"
#include "ui/workflow/ServiceExchanges.h"
#include "ui/workflow/SessionFields.h"
#include "ui/workflow/SerialNumber.h"
#include "station/StatusCodes.h"
#include "ui/workflow/StatusLights.h"
#include "ui/workflow/VehicleFields.h"
#include "ui/workflow/VehicleTypeSelector.h"
#include "ui/workflow/WorkflowLog.h"
#include "ui/workflow/WorkflowTexts.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace ui::workflow {

using engine::EngineState;
using engine::Profilon;
using ui::settings::SettingId;
using Colour = StatusLights::Colour;

namespace {

// The pause after a stop that gives the units time to end before the state is read.
constexpr int kStopPauseMs = 1000;

QString u(const char* s) {
    return QString::fromUtf8(s);
}

QIcon resource(const char* name) {
    return QIcon(QStringLiteral(":/Wexmoor/Resources/") + QLatin1String(name));
}

} // namespace

MeasurementWorkflow::MeasurementWorkflow(MeasuringPage& page, station::MeasuringCycle& cycle,
                                         Profilon& engine, ui::settings::SettingsStore& settings,
                                         VehicleTypeSelector& types, Devices devices, Hooks hooks,
                                         QObject* parent)
    : QObject(parent), page_(page), cycle_(cycle), engine_(engine), settings_(settings),
      types_(types), devices_(devices), hooks_(std::move(hooks)),
      lights_(std::make_unique<StatusLights>(page.tb_FrontScaner, page.tb_LeftScaner,
                                             page.tb_RightScaner)),
      fields_(page), pauses_(new DelayedSteps(this)), sessionFields_(new SessionFields(page, cycle.session(), this)) {
    laneReports_ = new LaneReports(engine, cycle, *lights_,
                                   {[this](const QString& text) { status(text); },
                                    [this](const char* title, const QString& text) { message(title, text); },
                                    [this](int code) { statusCode_ = code; },
                                    [this](int percent) {
                                        if (hooks_.setProgress)
                                            hooks_.setProgress(percent);
                                    },
                                    [this] { return systemStarted_; }, [this] { return axleProblem_; }},
                                   this);
    if (devices_.network)
        service_ = new ServiceExchanges(*devices_.network,
                                        {[this](const QString& text) { status(text); },
                                         [this] { return page_.lb_InfoLabel->text(); },
                                         [this](const char* title, const QString& text) { message(title, text); },
                                         hooks_.localAddress, hooks_.setClockFromText, hooks_.inspectionKeys},
                                        this);
    page_.tb_BuildBackground->setCheckable(true);
    page_.tb_BuildBackground->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    page_.tb_BuildBackground->setIcon(resource("Profile_black.png"));
    page_.tb_BuildBackground->setEnabled(false);
    showStarted(false);
}

MeasurementWorkflow::~MeasurementWorkflow() = default;

void MeasurementWorkflow::connectEngine() {
    // The cycle takes the engine's passages (station::Station) and answers here.
    connect(&cycle_, &station::MeasuringCycle::passageFinished, this, &MeasurementWorkflow::passageFinished);
    connect(&cycle_, &station::MeasuringCycle::backgroundFinished, this,
            &MeasurementWorkflow::backgroundFinished);
    // The engine and the units report from their own threads: these connections are queued.
    connect(&engine_, &engine::Profilon::VehicleOut, this, &MeasurementWorkflow::VehicleOut);
    laneReports_->connectEngine();
}

bool MeasurementWorkflow::idle() const {
    return pauses_->idle();
}

bool MeasurementWorkflow::localMode() const {
    return !(hooks_.remoteControlMode && hooks_.remoteControlMode());
}

void MeasurementWorkflow::status(const QString& text) {
    page_.lb_InfoLabel->setText(text);
}

void MeasurementWorkflow::message(const char* title, const QString& text) {
    if (localMode() && hooks_.inform)
        hooks_.inform(u(title), text);
}

void MeasurementWorkflow::showStarted(bool started) {
    page_.tb_SystemInit->setText(u(started ? text::kPowerOff : text::kPowerOn));
    page_.tb_SystemInit->setIcon(resource(started ? "button_turn_off.png" : "button_turn_on.png"));
    page_.tb_BuildBackground->setEnabled(started);
}

// ---- devices on and off ----

void MeasurementWorkflow::VSSystemInit() {
    // Switching on asks the service for its clock and the cameras for a picture; neither is
    // waited for.
    const bool switchingOn = !systemStarted_;
    if (switchingOn) {
        if (service_)
            service_->takeServiceClock();
        checkCameras();
    }
    startDevices();
    if (switchingOn)
        tellLedProblem();
}

void MeasurementWorkflow::startDevices() {
    if (systemStarted_) {
        status(u(text::kShuttingDown));
        cycle_.switchOff(); // a passage cut short by the stop is not evaluated
        afterStop();
        return;
    }
    status(u(text::kStarting));
    // Connecting the scanners blocks for up to a few seconds; show the text first.
    page_.lb_InfoLabel->repaint();
    takeSettingsIntoCycle(); // the pin search opens the light curtain with the lane
    systemStarted_ = cycle_.switchOn() == station::CycleOutcome::Done;
    if (systemStarted_) {
        lights_->setAll(Colour::Green);
        status(u(text::kStarted));
        // A nearly full disk loses the next passages' records: said at every switch-on.
        if (const QString full = records::archive::diskWarning(QDir::currentPath()); !full.isEmpty())
            status(u(text::kStarted) + QStringLiteral("；") + full);
        showStarted(true);
        return;
    }
    lights_->set(StatusLights::Front,
                 (engine_.frontOK() || engine_.pinSensorOK()) ? Colour::Green : Colour::Red);
    lights_->set(StatusLights::Left, engine_.leftOK() ? Colour::Green : Colour::Red);
    lights_->set(StatusLights::Right, engine_.rightOK() ? Colour::Green : Colour::Red);
    showStarted(false);
    // A side-scanner protocol the station cannot read is named with the key to set.
    status(u(text::kStartProblem) + station::sideProtocolHint(engine_.config()));
}

void MeasurementWorkflow::VSSystemSystemShutdown() {
    status(u(text::kShuttingDown));
    cycle_.switchOff();
    afterStop();
}

// The units need a moment to stop; the state is read after it, without freezing the window.
void MeasurementWorkflow::afterStop() {
    page_.tb_SystemInit->setEnabled(false);
    pauses_->then(kStopPauseMs, [this] {
        page_.tb_SystemInit->setEnabled(true);
        if (engine_.systemState() != EngineState::Stopped) {
            status(u(text::kShutdownProblem));
            return;
        }
        lights_->setAll(Colour::Red);
        status(u(text::kShutDown));
        page_.tb_SystemInit->setChecked(false);
        page_.tb_TestOffline->setEnabled(true);
        showStarted(false);
        systemStarted_ = false;
    });
}

// ---- background ----

void MeasurementWorkflow::VSSystemBuildBackground() {
    // Only a started system without a background in its units builds one. A background the
    // window still remembers from before a restart is rebuilt after asking.
    if (cycle_.state() != station::CycleState::On) {
        page_.tb_BuildBackground->setChecked(false);
        return;
    }
    if (backgroundReady_) {
        if (localMode() && hooks_.ask &&
            !hooks_.ask(u(text::kConfirmTitle), u(text::kRebuildQuestion)))
            return;
        page_.tb_BuildBackground->setIcon(resource("Profile_black.png"));
        page_.tb_BuildBackground->setChecked(false);
    }
    backgroundReady_ = false;
    takeSettingsIntoCycle(); // the background's bound, read at each build
    if (cycle_.buildBackground() != station::CycleOutcome::Done) {
        page_.tb_BuildBackground->setChecked(false);
        return;
    }
    status(u(text::kBuildingBackground));
    page_.tb_next->setEnabled(false);
    page_.tb_Start->setEnabled(false);
    page_.tb_save->setEnabled(false);
}

void MeasurementWorkflow::backgroundFinished(station::CycleOutcome outcome) {
    if (outcome == station::CycleOutcome::Done) {
        backgroundDone(text::kBackgroundBuilt);
        return;
    }
    // The units name the beams that never echoed in the log; the operator may build again.
    qCWarning(lcWorkflow) << "background not complete within" << settings_.number(SettingId::BackgroundTimeout)
                          << "s; given up";
    page_.tb_BuildBackground->setIcon(resource("Profile_black.png"));
    page_.tb_BuildBackground->setChecked(false);
    status(u(text::kBackgroundBuildFailed));
}

void MeasurementWorkflow::backgroundDone(const char* text) {
    page_.tb_BuildBackground->setIcon(resource("Profile_Green.png"));
    status(u(text));
    backgroundReady_ = true;
    page_.tb_next->setEnabled(true);
    page_.tb_Start->setEnabled(true);
}

void MeasurementWorkflow::VSSystemReadBackground() {
    if (cycle_.readBackground() == station::CycleOutcome::Done) {
        backgroundDone(text::kBackgroundRead);
        return;
    }
    page_.tb_BuildBackground->setIcon(resource("Profile_black.png"));
    status(u(text::kBackgroundReadFailed));
    backgroundReady_ = false;
}

// ---- a measurement ----

// What the settings say about a passage's evaluation, read at each start.
void MeasurementWorkflow::takeSettingsIntoCycle() {
    const int pollMs = cycle_.options().backgroundPollMs;
    cycle_.options() = cycleOptions(settings_, hooks_.inspectionNetworkMode && hooks_.inspectionNetworkMode());
    cycle_.options().backgroundPollMs = pollMs;
}

void MeasurementWorkflow::StartMeasure() {
    takeSettingsIntoCycle();
    const bool networkMode = cycle_.options().inspectionNetworkMode;
    switch (cycle_.canStart()) {
    case station::CycleOutcome::NoVehicleType:
        statusCode_ = station::status::kNoVehicleType;
        message(text::kStartTitle, u(text::kChooseType));
        return;
    case station::CycleOutcome::VehicleDataFirst:
        message(text::kHintTitle, u(text::kNetworkInfoFirst));
        return;
    case station::CycleOutcome::SaveInProgress:
        status(u(text::kSaveInProgress));
        return;
    default:
        break;
    }
    if (networkMode && service_) {
        page_.tb_Start->setEnabled(false);
        service_->announceItemStart([this] { armEngine(); }, [this] { page_.tb_Start->setEnabled(true); });
        return;
    }
    armEngine();
}

void MeasurementWorkflow::armEngine() {
    if (devices_.axles)
        devices_.axles->measurementStarted();

    if (cycle_.start() != station::CycleOutcome::Done) {
        statusCode_ = station::status::kDevicesNotReady;
        message(text::kStartTitle, u(text::kNotReady));
        status(u(text::kMeasureProblem));
        return;
    }
    page_.tb_Start->setEnabled(false);
    // A recorded passage must not be evaluated while the lane is armed.
    page_.tb_TestOffline->setEnabled(false);
    status(u(text::kMeasuring));
    lights_->setAll(Colour::Blue);
    if (devices_.led)
        devices_.led->measurementStarted(cycle_.session().plate);
}

int MeasurementWorkflow::standardLength() const {
    return static_cast<int>(cycle_.session().registered.length);
}

void MeasurementWorkflow::VehicleOut() {
    if (CameraPictures* cameras = devices_.cameras) {
        cameras->takePicture(1);
        pauses_->then(CameraPictures::kBetweenPicturesMs, [cameras] { cameras->takePicture(2); });
    }
}

void MeasurementWorkflow::measurementRefused(const char* text) {
    page_.cb_VehicleType->setEnabled(false);
    page_.tb_Start->setEnabled(false);
    page_.tb_next->setEnabled(true);
    page_.tb_TestOffline->setEnabled(true);
    status(u(text));
}

void MeasurementWorkflow::Evaluated(const engine::MeasurementResult& result) {
    cycle_.passageEvaluated(result);
}

void MeasurementWorkflow::passageFinished(station::CycleOutcome outcome) {
    if (!cycle_.session().result)
        return;
    const engine::MeasurementResult& result = *cycle_.session().result;
    lastResult_ = result;
    if (outcome == station::CycleOutcome::Done) {
        showMeasured();
    } else {
        statusCode_ = station::remoteStatusCode(outcome);
        measurementRefused(text::passageRefusalText(outcome, result.lostScanner));
    }
    if (outcome == station::CycleOutcome::OverSpeed) {
        if (devices_.led)
            devices_.led->overSpeed();
        // A box would hold a remotely controlled window with nobody to close it; the
        // controlling host reads the status code instead.
        message(text::kHintTitle, u(text::kOverSpeedBox));
    }
    page_.tb_TestOffline->setEnabled(true);
    if (result.origin == engine::PassageOrigin::Recording)
        page_.cb_VehicleType->setEnabled(true); // the operator may replay it as another type
}

// The cycle has put the measured values and their verdicts into the session; they are shown.
void MeasurementWorkflow::showMeasured() {
    const station::InspectionSession& session = cycle_.session();
    pictureBaseName_ = QString::fromStdString(lastResult_.imageName);
    // An axle-distance input error is told with the result's own text below, which would
    // otherwise replace it at once.
    axleProblem_ = devices_.axles ? devices_.axles->evaluate(lastResult_) : QString();

    const QString summary = u(text::kSummary)
                                .arg(static_cast<int>(session.measured.length))
                                .arg(static_cast<int>(session.measured.width))
                                .arg(static_cast<int>(session.measured.height));
    fields_.showMeasured(session);
    lastJudgement_ = session.verdicts.value_or(station::JudgementResult{});
    const bool standardsEntered = session.registeredDimensionsKnown();
    fields_.showVerdicts(lastJudgement_, standardsEntered);

    const bool showVerdict = settings_.number(SettingId::NotShowResult) != 1;
    if (showVerdict && standardsEntered && devices_.led && devices_.led->showsLines())
        status(u(lastJudgement_.overallOk ? text::kPass : text::kFail));
    if (devices_.led)
        devices_.led->result(summary, resultLine(showVerdict, standardsEntered,
                                                 lastJudgement_.overallOk));

    page_.cb_VehicleType->setEnabled(false);
    page_.cb_CheckType->setEnabled(false);
    page_.tb_Start->setEnabled(false);
    page_.tb_print->setEnabled(true);
    page_.tb_save->setEnabled(true);
    if (hooks_.show3DPassage)
        hooks_.show3DPassage(lastResult_.passage);
    status(u(text::kMeasured) + axleProblem_);
    if (standardLength() > 0 && hooks_.setProgress)
        hooks_.setProgress(kProgressDone);
}

// ---- the next vehicle ----

void MeasurementWorkflow::NewMeasurement() {
    // The vehicle's record and pictures are on their way to the store; the page keeps them.
    if (cycle_.session().saved == station::InspectionSession::Saved::Saving) {
        status(u(text::kSaveInProgress));
        return;
    }
    page_.tb_save->setEnabled(false);
    if (hooks_.setProgress)
        hooks_.setProgress(0);

    using station::CycleOutcome;
    using station::CycleState;
    // A vehicle in the lane, or one whose result is being computed or on its way here, is not
    // given up.
    if (cycle_.backgroundBuilt() && cycle_.passageUnderWay()) {
        refusePassageInProgress();
        return;
    }
    const bool armed = cycle_.state() == CycleState::Armed;
    if (armed) {
        statusCode_ = station::status::kStillMeasuring;
        if (localMode() && hooks_.ask &&
            !hooks_.ask(u(text::kConfirmTitle), u(text::kEndCurrentQuestion)))
            return;
    }
    const QString plate = cycle_.session().plate; // the session ends with nextMeasurement
    if (const CycleOutcome next = cycle_.nextMeasurement(); next == CycleOutcome::NoBackground) {
        statusCode_ = station::remoteStatusCode(next);
        message(text::kHintTitle, u(text::kNotStarted));
        return;
    } else if (next != CycleOutcome::Done) { // the vehicle may have come while the operator was asked
        refusePassageInProgress();
        return;
    }
    lights_->setAll(Colour::Green);
    if (devices_.cameras)
        devices_.cameras->hideLabels();
    if (armed) {
        page_.tb_TestOffline->setEnabled(true);
    } else {
        status(u(text::kWaitingForStart));
        page_.tb_Start->setEnabled(true);
        if (devices_.led)
            devices_.led->nextVehicle(plate);
    }

    const QString previousPictures = pictureBaseName_;
    pictureBaseName_.clear();
    lastJudgement_ = station::JudgementResult{};
    const bool networkMode = hooks_.inspectionNetworkMode && hooks_.inspectionNetworkMode();
    fields_.clearForNextVehicle(networkMode);
    page_.cb_VehicleType->setCurrentIndex(0);
    // The new session starts with what the page shows.
    types_.putIntoSession();
    sessionFields_->putIntoSession();
    page_.cb_VehicleType->setEnabled(true);
    page_.cb_CheckType->setEnabled(true);

    if (networkMode) {
        fields_.clearServiceFields(); // the service names the next vehicle
    } else {
        page_.le_Serialnumber->setText(
            localSerialNumber(lineCode_, QDate::currentDate(), dailySerialCounter_));
        ++dailySerialCounter_;
        if (hooks_.storeSerialCounter)
            hooks_.storeSerialCounter(dailySerialCounter_);
        page_.tb_Start->setEnabled(true);
    }
    deleteUnsavedPictures(settings_.effective(SettingId::ImagePath).toString(), previousPictures);

    if (hooks_.clearRecordShown)
        hooks_.clearRecordShown();
    if (devices_.axles)
        devices_.axles->nextVehicle();
    lastResult_ = {};
    axleProblem_.clear();
    if (hooks_.clear3D)
        hooks_.clear3D();
    if (hooks_.front3DView)
        hooks_.front3DView();
}

// ---- offline test ----

void MeasurementWorkflow::OfflineTest() {
    if (cycle_.passageUnderWay() || cycle_.state() == station::CycleState::Armed) {
        refusePassageInProgress();
        return;
    }
    offlineMode_ = true;
    takeSettingsIntoCycle();
    const QString file = hooks_.chooseOfflineFile ? hooks_.chooseOfflineFile() : QString();
    // "<base>0.rec": the side digit (or F) and ".rec" go, the rest names the passage. The
    // result comes as for a vehicle that has just left, and enables the type box again. A
    // cancelled choice names no passage, whose records cannot be read: the operator is told so.
    const std::string base = file.size() < 5 ? std::string() : file.left(file.size() - 5).toStdString();
    if (base.empty())
        qCInfo(lcWorkflow) << "offline test: no record file chosen";
    else
        qCInfo(lcWorkflow) << "offline test: replaying" << file;
    if (cycle_.offlineTest(base) != station::CycleOutcome::Done) {
        refusePassageInProgress();
        return;
    }
    page_.tb_TestOffline->setEnabled(false);
}

void MeasurementWorkflow::refusePassageInProgress() {
    statusCode_ = station::status::kStillMeasuring;
    status(u(text::kPassageInProgress));
    message(text::kHintTitle, u(text::kPassageInProgress));
}

} // namespace ui::workflow
