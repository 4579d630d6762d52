#include "ui/workflow/MeasurementWorkflow.h"

#include "engine/PassageEvaluation.h"
#include "engine/Profilon.h"
#include "platform/SystemClock.h"
#include "station/ConfigurationHints.h"
#include "station/EvaluationTexts.h"
#include "station/MeasuringCycle.h"
#include "ui/settings/SettingsStore.h"
#include "ui/workflow/AxleDistanceStep.h"
#include "ui/workflow/CameraPictures.h"
#include "ui/workflow/DelayedSteps.h"
#include "ui/workflow/LedAnnouncer.h"
#include "ui/workflow/MeasuringPage.h"
#include "ui/workflow/PassageProgress.h"
#include "ui/workflow/SessionFields.h"
#include "ui/workflow/SerialNumber.h"
#include "station/StatusCodes.h"
#include "ui/workflow/StatusLights.h"
#include "ui/workflow/VehicleTypeSelector.h"
#include "ui/workflow/WorkflowLog.h"
#include "ui/workflow/WorkflowTexts.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <cstdlib>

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
      pauses_(new DelayedSteps(this)), sessionFields_(new SessionFields(page, cycle.session(), this)) {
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
    connect(&engine_, &Profilon::VehicleOut, this, &MeasurementWorkflow::VehicleOut);
    connect(&engine_, &Profilon::Progress, this, &MeasurementWorkflow::Progress);
    connect(&engine_, &Profilon::LightCurtainProblem, this, &MeasurementWorkflow::LightCurtainProblem);
    connect(&engine_, &Profilon::DeviceWarning, this, &MeasurementWorkflow::DeviceWarning);
    connect(&engine_, &Profilon::ScannerLinkChanged, this, &MeasurementWorkflow::ScannerLinkChanged);

    using engine::FrontScannerUnit;
    using engine::SideScannerUnit;
    FrontScannerUnit* front = &engine_.frontUnit();
    connect(front, &FrontScannerUnit::Scanning, this, &MeasurementWorkflow::FrontScanning);
    connect(front, &FrontScannerUnit::SettingError, this, &MeasurementWorkflow::FrontSettingError);
    connect(front, &FrontScannerUnit::Waiting, this, &MeasurementWorkflow::FrontWaiting);
    connect(front, &FrontScannerUnit::LinkLost, this, &MeasurementWorkflow::FrontLinkLost);
    SideScannerUnit* left = &engine_.leftUnit();
    connect(left, &SideScannerUnit::Scanning, this, &MeasurementWorkflow::LeftScanning);
    connect(left, &SideScannerUnit::Waiting, this, &MeasurementWorkflow::LeftWaiting);
    connect(left, &SideScannerUnit::BackgroundOK, this, &MeasurementWorkflow::LeftBackgroundOk);
    connect(left, &SideScannerUnit::LinkLost, this, &MeasurementWorkflow::LeftLinkLost);
    SideScannerUnit* right = &engine_.rightUnit();
    connect(right, &SideScannerUnit::Scanning, this, &MeasurementWorkflow::RightScanning);
    connect(right, &SideScannerUnit::Waiting, this, &MeasurementWorkflow::RightWaiting);
    connect(right, &SideScannerUnit::BackgroundOK, this, &MeasurementWorkflow::RightBackgroundOk);
    connect(right, &SideScannerUnit::LinkLost, this, &MeasurementWorkflow::RightLinkLost);
}

void MeasurementWorkflow::setSerialSource(const QString& lineCode, int dailySerialCounter) {
    lineCode_ = lineCode;
    dailySerialCounter_ = dailySerialCounter;
}

void MeasurementWorkflow::setVehicleInfoRetrieved(bool retrieved) {
    cycle_.session().vehicleDataRetrieved = retrieved;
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
    // Switching on takes the inspection service's clock as the computer's. The devices do not
    // wait for it: the answer may take the network's time-outs, and the clock is set when it
    // comes.
    if (!systemStarted_ && devices_.network) {
        const QString requester = hooks_.localAddress ? hooks_.localAddress() : QString();
        QPointer<MeasurementWorkflow> self(this);
        devices_.network->queryServerTime(requester, [self](std::optional<QString> time) {
            if (self)
                self->takeServiceClock(time);
        });
    }
    const bool switchingOn = !systemStarted_;
    if (switchingOn)
        checkCameras();
    startDevices();
    if (switchingOn)
        tellLedProblem();
}

void MeasurementWorkflow::takeServiceClock(const std::optional<QString>& time) {
    if (!time) {
        qCInfo(lcWorkflow) << "clock not synchronised: the inspection network did not answer";
        return;
    }
    QString why;
    if (hooks_.setClockFromText) {
        const platform::ClockAttempt attempt = hooks_.setClockFromText(*time);
        if (attempt.setting == platform::ClockSetting::Set || attempt.setting == platform::ClockSetting::AlreadyRight)
            return;
        why = attempt.why;
    }
    qCInfo(lcWorkflow) << "clock not set from the inspection network's time" << *time << why;
    // The operator is told why the clock was not set, and sees how far it is off.
    QString note = why.isEmpty() ? QString() : u(text::kClockNotSet).arg(why);
    if (const auto service = platform::timeFromText(*time)) {
        const qint64 seconds = QDateTime::currentDateTime().secsTo(*service);
        if (std::llabs(seconds) >= 2)
            note += u(text::kClockDifference).arg(seconds);
    }
    if (!note.isEmpty())
        page_.lb_InfoLabel->setText(page_.lb_InfoLabel->text() + note);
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
    systemStarted_ = cycle_.switchOn() == station::CycleOutcome::Done;
    if (systemStarted_) {
        lights_->setAll(Colour::Green);
        status(u(text::kStarted));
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
    backgroundReady_ = leftBackgroundReady_ = rightBackgroundReady_ = false;
    // Read at each build: a beam that never echoes would keep the background from completing.
    cycle_.options().backgroundTimeoutMs = std::max(1, settings_.number(SettingId::BackgroundTimeout)) * 1000;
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
    leftBackgroundReady_ = rightBackgroundReady_ = false;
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

// Each side's light turns green with its background; the cycle tells when the lane's is done.
void MeasurementWorkflow::LeftBackgroundOk() {
    leftBackgroundReady_ = true;
    lights_->set(StatusLights::Left, Colour::Green);
    if (leftBackgroundReady_ && rightBackgroundReady_)
        cycle_.backgroundReported();
}

void MeasurementWorkflow::RightBackgroundOk() {
    rightBackgroundReady_ = true;
    lights_->set(StatusLights::Right, Colour::Green);
    if (leftBackgroundReady_ && rightBackgroundReady_)
        cycle_.backgroundReported();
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

void MeasurementWorkflow::StartMeasure() {
    const bool networkMode = hooks_.inspectionNetworkMode && hooks_.inspectionNetworkMode();
    cycle_.options().inspectionNetworkMode = networkMode;
    switch (cycle_.canStart()) {
    case station::CycleOutcome::NoVehicleType:
        statusCode_ = station::status::kNoVehicleType;
        message(text::kStartTitle, u(text::kChooseType));
        return;
    case station::CycleOutcome::VehicleDataFirst:
        message(text::kHintTitle, u(text::kNetworkInfoFirst));
        return;
    default:
        break;
    }
    if (networkMode) {
        if (devices_.network) {
            // The service hears of the inspection item before the lane is armed.
            const network::InspectionKeys keys = hooks_.inspectionKeys ? hooks_.inspectionKeys()
                                                                       : network::InspectionKeys{};
            page_.tb_Start->setEnabled(false);
            status(u(text::kWaitingForService));
            devices_.network->announceItemStart(keys, [this](const network::Reply& reply) {
                if (!reply.accepted()) {
                    qCWarning(lcWorkflow).noquote() << "start of the inspection item refused:" << reply.text();
                    message(text::kStartTitle, u(text::kNetworkStartFailed));
                    status(u(text::kNetworkStartFailed));
                    page_.tb_Start->setEnabled(true);
                    return;
                }
                armEngine();
            });
            return;
        }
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

void MeasurementWorkflow::FrontScanning(int distance) {
    lights_->toggle(StatusLights::Front);
    const QString text = u(text::kFrontDistance).arg(distance);
    status(text);
    qCDebug(lcWorkflow).noquote() << text;
}

void MeasurementWorkflow::LeftScanning(int distance) {
    const int length = standardLength();
    if (length > 0 && engine_.systemState() == EngineState::Measuring) {
        const int entered = engine_.front2Start() - distance;
        const int progress = passageProgress(length, engine_.front2Start(), distance);
        if (hooks_.setProgress)
            hooks_.setProgress(progress);
        qCDebug(lcWorkflow).noquote() << u("进入：") << entered << u("进度：")
                                      << (length - entered) * 80 / length;
    }
    lights_->toggle(StatusLights::Left);
}

void MeasurementWorkflow::RightScanning(int) {
    lights_->toggle(StatusLights::Right);
}

void MeasurementWorkflow::FrontWaiting() {
    lights_->set(StatusLights::Front, Colour::Green);
}
void MeasurementWorkflow::LeftWaiting() {
    lights_->set(StatusLights::Left, Colour::Green);
}
void MeasurementWorkflow::RightWaiting() {
    lights_->set(StatusLights::Right, Colour::Green);
}

void MeasurementWorkflow::FrontSettingError(int code) {
    const QString text = u(text::kFrontSettingError).arg(code);
    status(text);
    qCWarning(lcWorkflow).noquote() << text;
}

void MeasurementWorkflow::VehicleOut() {
    if (!devices_.cameras)
        return;
    devices_.cameras->takePicture(1);
    CameraPictures* cameras = devices_.cameras;
    pauses_->then(CameraPictures::kBetweenPicturesMs, [cameras] { cameras->takePicture(2); });
}

void MeasurementWorkflow::Progress(engine::EvaluationStep step) {
    QString info = station::evaluationStepText(step);
    if (info.isEmpty())
        return; // told with the result
    if (step == engine::EvaluationStep::DimensionsDone)
        info += axleProblem_;
    status(info);
    if (standardLength() > 0 && step == engine::EvaluationStep::Preprocessing && hooks_.setProgress)
        hooks_.setProgress(kProgressPreprocessing);
}

void MeasurementWorkflow::LightCurtainProblem(engine::LightCurtainStart problem) {
    status(station::lightCurtainProblemText(problem));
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
    switch (outcome) {
    case station::CycleOutcome::Done: {
        const engine::ScanCompleteValues v = engine::scanCompleteValues(result);
        ScanComplete(v.length, v.width, v.height, v.leftfender, v.rightfender, v.cargoboxwidth,
                     v.cargoboxlength, v.imagename);
        break;
    }
    case station::CycleOutcome::OverSpeed:
        VehicleSpeedIsOverSpeed();
        break;
    case station::CycleOutcome::NoLanePosition:
        statusCode_ = station::status::kMeasurementIncomplete;
        measurementRefused(text::kNoLanePosition);
        break;
    case station::CycleOutcome::ScannerLost:
        statusCode_ = station::status::kMeasurementIncomplete;
        measurementRefused(engine::scannerLostText(result.lostScanner));
        break;
    default: // the records could not be read
        FileReadFailed();
        break;
    }
    page_.tb_TestOffline->setEnabled(true);
    if (result.origin == engine::PassageOrigin::Recording)
        page_.cb_VehicleType->setEnabled(true); // the operator may replay it as another type
}

void MeasurementWorkflow::FileReadFailed() {
    statusCode_ = station::status::kMeasurementIncomplete;
    measurementRefused(text::kFileReadFailed);
}

void MeasurementWorkflow::VehicleSpeedIsOverSpeed() {
    statusCode_ = station::status::kOverSpeed;
    measurementRefused(text::kOverSpeed);
    if (devices_.led)
        devices_.led->overSpeed();
    // A box would hold a remotely controlled window with nobody to close it; the controlling
    // host reads the status code instead.
    message(text::kHintTitle, u(text::kOverSpeedBox));
}

int MeasurementWorkflow::substitutedLength(int length) const {
    if (settings_.number(SettingId::MeasureType) == 1)
        return lastResult_.curtainLength;
    const int category = types_.category();
    const bool trailer = category == 3 || category == 4 || category == 5 || category == 15;
    if (!trailer && settings_.number(SettingId::MeasureMethod) == 2)
        return lastResult_.absoluteLength;
    return length;
}

station::JudgementInput MeasurementWorkflow::judgementInput() const {
    return station::judgementInput(cycle_.session(), {settings_.flag(SettingId::MeasureWeight),
                                                      settings_.flag(SettingId::MeasureFender),
                                                      settings_.flag(SettingId::MeasureCargobox)});
}

void MeasurementWorkflow::ScanComplete(int length, int width, int height, int leftfender,
                                       int rightfender, int cargoboxwidth, int cargoboxlength,
                                       std::string imagename) {
    pictureBaseName_ = QString::fromStdString(imagename);
    // An axle-distance input error is told with the result's own text below, which would
    // otherwise replace it at once.
    axleProblem_ = devices_.axles ? devices_.axles->evaluate(lastResult_) : QString();

    length = substitutedLength(length);
    station::VehicleValues& measured = cycle_.session().measured;
    measured.length = length;
    measured.width = width;
    measured.height = height;
    page_.le_length_m->setText(QString::number(length));
    page_.le_width_m->setText(QString::number(width));
    page_.le_height_m->setText(QString::number(height));
    const QString summary = u(text::kSummary).arg(length).arg(width).arg(height);

    const int category = types_.category();
    if (category == 0 || category == 8) {
        measured.leftGuard = leftfender;
        measured.rightGuard = rightfender;
        measured.cargoWidth = cargoboxwidth;
        measured.cargoLength = cargoboxlength;
        page_.le_LeftFender_m->setText(QString::number(leftfender));
        page_.le_RightFender_m->setText(QString::number(rightfender));
        page_.le_CargoboxWidth_m->setText(QString::number(cargoboxwidth));
        page_.le_CargoboxLength_m->setText(QString::number(cargoboxlength));
    } else {
        page_.le_LeftFender->clear();
        page_.le_RightFender->clear();
    }

    lastJudgement_ = station::judgeResult(judgementInput());
    const bool standardsEntered = !page_.le_length->text().isEmpty() &&
                                  !page_.le_width->text().isEmpty() &&
                                  !page_.le_height->text().isEmpty();
    // Each overall dimension shows its verdict by the colour of its measured field.
    const struct {
        QLineEdit* field;
        bool ok;
    } verdicts[] = {{page_.le_length_m, lastJudgement_.lengthOk},
                    {page_.le_width_m, lastJudgement_.widthOk},
                    {page_.le_height_m, lastJudgement_.heightOk}};
    for (const auto& v : verdicts) {
        v.field->setProperty("verdict", !standardsEntered ? QString()
                                        : v.ok            ? QStringLiteral("pass")
                                                          : QStringLiteral("fail"));
        v.field->style()->unpolish(v.field);
        v.field->style()->polish(v.field);
    }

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
    page_.tb_save->setEnabled(false);
    if (hooks_.setProgress)
        hooks_.setProgress(0);

    using station::CycleOutcome;
    using station::CycleState;
    const bool background = cycle_.state() != CycleState::Off && cycle_.state() != CycleState::On &&
                            cycle_.state() != CycleState::BuildingBackground;
    // A vehicle in the lane, or one whose result is being computed or on its way here, is not
    // given up.
    if (background && cycle_.passageUnderWay()) {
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
    switch (cycle_.nextMeasurement()) {
    case CycleOutcome::Done:
        break;
    case CycleOutcome::NoBackground:
        statusCode_ = station::status::kNotStartedOrNoBackground;
        message(text::kHintTitle, u(text::kNotStarted));
        return;
    default: // the vehicle may have come while the operator was asked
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
    clearVehicleFields();
    setVehicleFieldsEditable();
    page_.cb_VehicleType->setCurrentIndex(0);
    // The new session starts with what the page shows.
    types_.putIntoSession();
    sessionFields_->putIntoSession();
    page_.cb_VehicleType->setEnabled(true);
    page_.cb_CheckType->setEnabled(true);

    if (hooks_.inspectionNetworkMode && hooks_.inspectionNetworkMode()) {
        // The service names the next vehicle: what it filled in for the last one goes, so that
        // "获取信息" with the next plate cannot keep the last vehicle's serial number.
        for (QLineEdit* f : {page_.le_Serialnumber, page_.le_plateNo, page_.le_VIN, page_.le_VehicleOwner,
                             page_.le_CheckNo})
            f->clear();
    } else {
        page_.le_Serialnumber->setText(
            localSerialNumber(lineCode_, QDate::currentDate(), dailySerialCounter_));
        ++dailySerialCounter_;
        if (hooks_.storeSerialCounter)
            hooks_.storeSerialCounter(dailySerialCounter_);
        page_.tb_Start->setEnabled(true);
    }
    deletePreviousPictures(previousPictures);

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

void MeasurementWorkflow::clearVehicleFields() {
    for (QLineEdit* f : page_.standardFields() + page_.measuredFields()) {
        f->clear();
        f->setProperty("verdict", QString());
        f->style()->unpolish(f);
        f->style()->polish(f);
    }
    lastJudgement_ = station::JudgementResult{};
}

void MeasurementWorkflow::setVehicleFieldsEditable() {
    const bool network = hooks_.inspectionNetworkMode && hooks_.inspectionNetworkMode();
    for (QWidget* w : {static_cast<QWidget*>(page_.le_plateNo),
                       static_cast<QWidget*>(page_.cb_PlateNoType),
                       static_cast<QWidget*>(page_.le_VIN),
                       static_cast<QWidget*>(page_.cb_VehicleType),
                       static_cast<QWidget*>(page_.cb_CheckType),
                       static_cast<QWidget*>(page_.le_CheckNo),
                       static_cast<QWidget*>(page_.le_VehicleOwner)})
        w->setEnabled(true);
    // The inspection network supplies the registered values; they stay read-only then.
    for (QLineEdit* f : page_.standardFields()) {
        f->setEnabled(true);
        f->setReadOnly(network);
    }
}

void MeasurementWorkflow::deletePreviousPictures(const QString& baseName) {
    const QDir dir(settings_.effective(SettingId::ImagePath).toString());
    QStringList names{QStringLiteral("1.jpg"), QStringLiteral("2.jpg")};
    // Both model pictures of an unsaved passage go, so the picture directory does not fill up.
    if (!baseName.isEmpty())
        names << baseName + QStringLiteral("_1.jpg") << baseName + QStringLiteral("_2.jpg");
    for (const QString& name : names)
        QFile::remove(dir.filePath(name));
}

// ---- offline test ----

void MeasurementWorkflow::OfflineTest() {
    if (cycle_.passageUnderWay() || cycle_.state() == station::CycleState::Armed) {
        refusePassageInProgress();
        return;
    }
    offlineMode_ = true;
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

// ---- device problems ----

void MeasurementWorkflow::DeviceWarning(QString text) {
    statusCode_ = station::status::kDeviceFault;
    status(text);
    qCWarning(lcWorkflow).noquote() << text;
    message(text::kHintTitle, text);
}

// The link's light follows its state (ScannerLinkChanged): yellow while it is made again.
void MeasurementWorkflow::linkLost(const char* device, const QString& detail) {
    qCWarning(lcWorkflow).noquote() << detail;
    statusCode_ = station::status::kDeviceFault;
    const QString text = u(text::kLinkLost).arg(u(device));
    status(text);
    message(text::kHintTitle, text);
}

void MeasurementWorkflow::FrontLinkLost(QString text) {
    linkLost(text::kFrontScanner, text);
}
void MeasurementWorkflow::LeftLinkLost(QString text) {
    linkLost(text::kLeftScanner, text);
}
void MeasurementWorkflow::RightLinkLost(QString text) {
    linkLost(text::kRightScanner, text);
}

void MeasurementWorkflow::ScannerLinkChanged(engine::LaneScanner scanner, engine::LinkState state) {
    // Switched off, the lights are red anyway; the units' states then are their shutting down.
    if (!systemStarted_)
        return;
    const StatusLights::Light light = scanner == engine::LaneScanner::Left    ? StatusLights::Left
                                      : scanner == engine::LaneScanner::Right ? StatusLights::Right
                                                                              : StatusLights::Front;
    switch (state) {
    case engine::LinkState::Up:
        lights_->set(light, Colour::Green);
        break;
    case engine::LinkState::Connected:
    case engine::LinkState::Retrying:
        lights_->set(light, Colour::Yellow);
        break;
    case engine::LinkState::Down:
    case engine::LinkState::Unreadable:
        lights_->set(light, Colour::Red);
        break;
    }
}

} // namespace ui::workflow
