#include "ui/workflow/MeasurementWorkflow.h"

#include "engine/PassageEvaluation.h"
#include "engine/Profilon.h"
#include "platform/SystemClock.h"
#include "ui/settings/SettingsStore.h"
#include "ui/workflow/AxleDistanceStep.h"
#include "ui/workflow/CameraPictures.h"
#include "ui/workflow/DelayedSteps.h"
#include "ui/workflow/LedAnnouncer.h"
#include "ui/workflow/MeasuringPage.h"
#include "ui/workflow/PassageProgress.h"
#include "ui/workflow/SerialNumber.h"
#include "ui/workflow/StatusCodes.h"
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

double number(const QLineEdit* field) {
    return field->text().toDouble();
}

} // namespace

MeasurementWorkflow::MeasurementWorkflow(MeasuringPage& page, Profilon& engine,
                                         ui::settings::SettingsStore& settings,
                                         VehicleTypeSelector& types, Devices devices, Hooks hooks,
                                         QObject* parent)
    : QObject(parent), page_(page), engine_(engine), settings_(settings), types_(types),
      devices_(devices), hooks_(std::move(hooks)),
      lights_(std::make_unique<StatusLights>(page.tb_FrontScaner, page.tb_LeftScaner,
                                             page.tb_RightScaner)),
      pauses_(new DelayedSteps(this)), backgroundBound_(new QTimer(this)) {
    backgroundBound_->setSingleShot(true);
    connect(backgroundBound_, &QTimer::timeout, this, &MeasurementWorkflow::backgroundTookTooLong);
    page_.tb_BuildBackground->setCheckable(true);
    page_.tb_BuildBackground->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    page_.tb_BuildBackground->setIcon(resource("Profile_black.png"));
    page_.tb_BuildBackground->setEnabled(false);
    showStarted(false);
}

MeasurementWorkflow::~MeasurementWorkflow() = default;

void MeasurementWorkflow::connectEngine() {
    // The engine and the units report from their own threads: these connections are queued.
    connect(&engine_, &Profilon::Evaluated, this, &MeasurementWorkflow::Evaluated);
    connect(&engine_, &Profilon::VehicleIn, this, &MeasurementWorkflow::VehicleIn);
    connect(&engine_, &Profilon::VehicleOut, this, &MeasurementWorkflow::VehicleOut);
    connect(&engine_, &Profilon::Processing, this, &MeasurementWorkflow::Processing);
    connect(&engine_, &Profilon::DeviceWarning, this, &MeasurementWorkflow::DeviceWarning);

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
    startDevices();
}

void MeasurementWorkflow::takeServiceClock(const std::optional<QString>& time) {
    if (!time) {
        qCInfo(lcWorkflow) << "clock not synchronised: the inspection network did not answer";
        return;
    }
    if (hooks_.setClockFromText && hooks_.setClockFromText(*time))
        return;
    qCInfo(lcWorkflow) << "clock not set from the inspection network's time" << *time;
    // Without the right to set the clock the operator at least sees how far it is off.
    if (const auto service = platform::timeFromText(*time)) {
        const qint64 seconds = QDateTime::currentDateTime().secsTo(*service);
        if (std::llabs(seconds) >= 2)
            page_.lb_InfoLabel->setText(page_.lb_InfoLabel->text() + u(text::kClockDifference).arg(seconds));
    }
}

void MeasurementWorkflow::startDevices() {
    if (systemStarted_) {
        status(u(text::kShuttingDown));
        engine_.shutdown();
        awaitingResult_ = false; // a passage cut short by the stop is not evaluated
        afterStop();
        return;
    }
    status(u(text::kStarting));
    // Connecting the scanners blocks for up to a few seconds; show the text first.
    page_.lb_InfoLabel->repaint();
    engine_.shutdown(); // clears a half-started state
    systemStarted_ = engine_.initialise();
    if (engine_.systemState() == EngineState::Initialised) {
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
    status(u(text::kStartProblem));
}

void MeasurementWorkflow::VSSystemSystemShutdown() {
    status(u(text::kShuttingDown));
    engine_.shutdown();
    awaitingResult_ = false;
    afterStop();
}

// The units need a moment to stop; the state is read after it, without freezing the window.
void MeasurementWorkflow::afterStop() {
    backgroundBound_->stop();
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
    if (engine_.systemState() != EngineState::Initialised) {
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
    engine_.buildBackground();
    backgroundBound_->start(std::max(1, settings_.number(SettingId::BackgroundTimeout)) * 1000);
    status(u(text::kBuildingBackground));
    page_.tb_next->setEnabled(false);
    page_.tb_Start->setEnabled(false);
    page_.tb_save->setEnabled(false);
}

void MeasurementWorkflow::backgroundTookTooLong() {
    if (backgroundReady_ || !engine_.abandonBackground())
        return;
    // The units name the beams that never echoed in the log; the operator may build again.
    qCWarning(lcWorkflow) << "background not complete after" << settings_.number(SettingId::BackgroundTimeout)
                          << "s; given up";
    leftBackgroundReady_ = rightBackgroundReady_ = false;
    page_.tb_BuildBackground->setIcon(resource("Profile_black.png"));
    page_.tb_BuildBackground->setChecked(false);
    status(u(text::kBackgroundBuildFailed));
}

void MeasurementWorkflow::backgroundDone(const char* text) {
    backgroundBound_->stop();
    page_.tb_BuildBackground->setIcon(resource("Profile_Green.png"));
    status(u(text));
    backgroundReady_ = true;
    page_.tb_next->setEnabled(true);
    page_.tb_Start->setEnabled(true);
}

void MeasurementWorkflow::LeftBackgroundOk() {
    leftBackgroundReady_ = true;
    lights_->set(StatusLights::Left, Colour::Green);
    if (leftBackgroundReady_ && rightBackgroundReady_)
        backgroundDone(text::kBackgroundBuilt);
}

void MeasurementWorkflow::RightBackgroundOk() {
    rightBackgroundReady_ = true;
    lights_->set(StatusLights::Right, Colour::Green);
    if (leftBackgroundReady_ && rightBackgroundReady_)
        backgroundDone(text::kBackgroundBuilt);
}

void MeasurementWorkflow::VSSystemReadBackground() {
    if (engine_.readBackground()) {
        backgroundDone(text::kBackgroundRead);
        return;
    }
    page_.tb_BuildBackground->setIcon(resource("Profile_black.png"));
    status(u(text::kBackgroundReadFailed));
    backgroundReady_ = false;
}

// ---- a measurement ----

void MeasurementWorkflow::StartMeasure() {
    if (page_.cb_VehicleType->currentText().trimmed().isEmpty()) {
        statusCode_ = status::kNoVehicleType;
        message(text::kStartTitle, u(text::kChooseType));
        return;
    }
    if (hooks_.inspectionNetworkMode && hooks_.inspectionNetworkMode()) {
        if (!vehicleInfoRetrieved_) {
            message(text::kHintTitle, u(text::kNetworkInfoFirst));
            return;
        }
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

    if (!engine_.startMeasure()) {
        statusCode_ = status::kDevicesNotReady;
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
        devices_.led->measurementStarted(page_.le_plateNo->text());
}

int MeasurementWorkflow::standardLength() const {
    return page_.le_length->text().toInt();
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

void MeasurementWorkflow::VehicleIn() {
    // From here this vehicle's result is on its way; nothing may prepare the next one first.
    awaitingResult_ = true;
}

void MeasurementWorkflow::VehicleOut() {
    if (!devices_.cameras)
        return;
    devices_.cameras->takePicture(1);
    CameraPictures* cameras = devices_.cameras;
    pauses_->then(CameraPictures::kBetweenPicturesMs, [cameras] { cameras->takePicture(2); });
}

void MeasurementWorkflow::Processing(QString info) {
    if (info == QString::fromUtf8(engine::kDimensionsDoneText))
        info += axleProblem_;
    status(info);
    if (standardLength() > 0 && info == u(text::kPreprocessing) && hooks_.setProgress)
        hooks_.setProgress(kProgressPreprocessing);
}

void MeasurementWorkflow::measurementRefused(const char* text) {
    page_.cb_VehicleType->setEnabled(false);
    page_.tb_Start->setEnabled(false);
    page_.tb_next->setEnabled(true);
    page_.tb_TestOffline->setEnabled(true);
    status(u(text));
}

void MeasurementWorkflow::Evaluated(const engine::MeasurementResult& result) {
    awaitingResult_ = false;
    lastResult_ = result;
    switch (result.status) {
    case engine::MeasurementStatus::Measured: {
        const engine::ScanCompleteValues v = engine::scanCompleteValues(result);
        ScanComplete(v.length, v.width, v.height, v.leftfender, v.rightfender, v.cargoboxwidth,
                     v.cargoboxlength, v.imagename);
        break;
    }
    case engine::MeasurementStatus::FileReadFailed:
        FileReadFailed();
        break;
    case engine::MeasurementStatus::OverSpeed:
        VehicleSpeedIsOverSpeed();
        break;
    case engine::MeasurementStatus::NoLanePosition:
        statusCode_ = status::kMeasurementIncomplete;
        measurementRefused(text::kNoLanePosition);
        break;
    case engine::MeasurementStatus::ScannerLost:
        statusCode_ = status::kMeasurementIncomplete;
        measurementRefused(engine::scannerLostText(result.lostScanner));
        break;
    }
    page_.tb_TestOffline->setEnabled(true);
    if (result.origin == engine::PassageOrigin::Recording)
        page_.cb_VehicleType->setEnabled(true); // the operator may replay it as another type
}

void MeasurementWorkflow::FileReadFailed() {
    statusCode_ = status::kMeasurementIncomplete;
    measurementRefused(text::kFileReadFailed);
}

void MeasurementWorkflow::VehicleSpeedIsOverSpeed() {
    statusCode_ = status::kOverSpeed;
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

JudgementInput MeasurementWorkflow::judgementInput() const {
    JudgementInput in;
    in.newVehicle = page_.cb_CheckType->currentIndex() == 1;
    in.length = number(page_.le_length);
    in.width = number(page_.le_width);
    in.height = number(page_.le_height);
    in.lengthMeasured = number(page_.le_length_m);
    in.widthMeasured = number(page_.le_width_m);
    in.heightMeasured = number(page_.le_height_m);
    in.weighing = settings_.flag(SettingId::MeasureWeight);
    in.weight = number(page_.le_TotalWeight);
    in.weightMeasured = number(page_.le_TotalWeight_m);
    in.sideGuards = settings_.flag(SettingId::MeasureFender);
    in.leftGuard = number(page_.le_LeftFender);
    in.rightGuard = number(page_.le_RightFender);
    in.leftGuardMeasured = number(page_.le_LeftFender_m);
    in.rightGuardMeasured = number(page_.le_RightFender_m);
    in.cargoBox = settings_.flag(SettingId::MeasureCargobox);
    in.cargoLength = number(page_.le_CargoboxLength);
    in.cargoWidth = number(page_.le_CargoboxWidth);
    in.cargoHeight = number(page_.le_CargoboxHeight);
    in.cargoLengthMeasured = number(page_.le_CargoboxLength_m);
    in.cargoWidthMeasured = number(page_.le_CargoboxWidth_m);
    in.cargoHeightMeasured = number(page_.le_CargoboxHeight_m);
    return in;
}

void MeasurementWorkflow::ScanComplete(int length, int width, int height, int leftfender,
                                       int rightfender, int cargoboxwidth, int cargoboxlength,
                                       std::string imagename) {
    pictureBaseName_ = QString::fromStdString(imagename);
    // An axle-distance input error is told with the result's own text below, which would
    // otherwise replace it at once.
    axleProblem_ = devices_.axles ? devices_.axles->evaluate(lastResult_) : QString();

    length = substitutedLength(length);
    page_.le_length_m->setText(QString::number(length));
    page_.le_width_m->setText(QString::number(width));
    page_.le_height_m->setText(QString::number(height));
    const QString summary = u(text::kSummary).arg(length).arg(width).arg(height);

    const int category = types_.category();
    if (category == 0 || category == 8) {
        page_.le_LeftFender_m->setText(QString::number(leftfender));
        page_.le_RightFender_m->setText(QString::number(rightfender));
        page_.le_CargoboxWidth_m->setText(QString::number(cargoboxwidth));
        page_.le_CargoboxLength_m->setText(QString::number(cargoboxlength));
    } else {
        page_.le_LeftFender->clear();
        page_.le_RightFender->clear();
    }

    lastJudgement_ = judgeResult(judgementInput());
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

    if (!(systemStarted_ && backgroundReady_)) {
        statusCode_ = status::kNotStartedOrNoBackground;
        message(text::kHintTitle, u(text::kNotStarted));
        return;
    }
    // A vehicle in the lane, or one whose result is being computed or on its way here, is not
    // given up.
    if (awaitingResult_ || engine_.passageInProgress()) {
        refusePassageInProgress();
        return;
    }
    const EngineState state = engine_.systemState();
    if (state == EngineState::Measuring) {
        statusCode_ = status::kStillMeasuring;
        if (localMode() && hooks_.ask &&
            !hooks_.ask(u(text::kConfirmTitle), u(text::kEndCurrentQuestion)))
            return;
        // The vehicle may have come while the operator was asked.
        if (!engine_.cancelMeasurement()) {
            refusePassageInProgress();
            return;
        }
        lights_->setAll(Colour::Green);
        page_.tb_TestOffline->setEnabled(true);
        if (devices_.cameras)
            devices_.cameras->hideLabels();
    } else if ((state == EngineState::Waiting || state == EngineState::BackgroundReady) &&
               engine_.stopMeasure()) {
        status(u(text::kWaitingForStart));
        lights_->setAll(Colour::Green);
        page_.tb_Start->setEnabled(true);
        if (devices_.cameras)
            devices_.cameras->hideLabels();
        if (devices_.led)
            devices_.led->nextVehicle(page_.le_plateNo->text());
    } else {
        // Neither measuring nor ready to wait: nothing to prepare.
        return;
    }

    const QString previousPictures = pictureBaseName_;
    pictureBaseName_.clear();
    clearVehicleFields();
    setVehicleFieldsEditable();
    page_.cb_VehicleType->setCurrentIndex(0);
    page_.cb_VehicleType->setEnabled(true);
    page_.cb_CheckType->setEnabled(true);

    if (!(hooks_.inspectionNetworkMode && hooks_.inspectionNetworkMode())) {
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
    engine_.resetPassage();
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
    lastJudgement_ = JudgementResult{};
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
    if (awaitingResult_ || engine_.passageInProgress() || engine_.systemState() == EngineState::Measuring) {
        refusePassageInProgress();
        return;
    }
    offlineMode_ = true;
    const QString file = hooks_.chooseOfflineFile ? hooks_.chooseOfflineFile() : QString();
    if (file.size() < 5) {
        qCInfo(lcWorkflow) << "offline test: no record file chosen";
        return;
    }
    qCInfo(lcWorkflow) << "offline test: replaying" << file;
    // "<base>0.rec": the side digit (or F) and ".rec" go, the rest names the passage. The
    // result comes as for a vehicle that has just left, and enables the type box again.
    if (!engine_.evaluateRecording(file.left(file.size() - 5).toStdString())) {
        refusePassageInProgress();
        return;
    }
    awaitingResult_ = true;
    page_.tb_TestOffline->setEnabled(false);
}

void MeasurementWorkflow::refusePassageInProgress() {
    statusCode_ = status::kStillMeasuring;
    status(u(text::kPassageInProgress));
    message(text::kHintTitle, u(text::kPassageInProgress));
}

// ---- device problems ----

void MeasurementWorkflow::DeviceWarning(QString text) {
    statusCode_ = status::kDeviceFault;
    status(text);
    qCWarning(lcWorkflow).noquote() << text;
    message(text::kHintTitle, text);
}

void MeasurementWorkflow::linkLost(int light, const char* device, const QString& detail) {
    qCWarning(lcWorkflow).noquote() << detail;
    statusCode_ = status::kDeviceFault;
    lights_->set(static_cast<StatusLights::Light>(light), Colour::Red);
    const QString text = u(text::kLinkLost).arg(u(device));
    status(text);
    message(text::kHintTitle, text);
}

void MeasurementWorkflow::FrontLinkLost(QString text) {
    linkLost(StatusLights::Front, text::kFrontScanner, text);
}
void MeasurementWorkflow::LeftLinkLost(QString text) {
    linkLost(StatusLights::Left, text::kLeftScanner, text);
}
void MeasurementWorkflow::RightLinkLost(QString text) {
    linkLost(StatusLights::Right, text::kRightScanner, text);
}

} // namespace ui::workflow
