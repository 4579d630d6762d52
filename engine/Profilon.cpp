#include "engine/Profilon.h"

#include "engine/Calibration.h"
#include "engine/CargoAnalysis.h"
#include "engine/DisconnectedDevices.h"
#include "engine/EvaluationSteps.h"
#include "engine/PinSearch.h"
#include "engine/RecordFiles.h"
#include "engine/SideRecordReading.h"
#include "engine/TrailerAnalysis.h"
#include "platform/Logging.h"
#include "platform/PrivateProfile.h"

#include <QSettings>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <thread>

namespace engine {

namespace {

// Device masks: which position source and scanners came up.
constexpr int kMaskScannersAndFront = 14;
constexpr int kMaskScannersAndPinSensor = 7;
constexpr int kMaskAll = 15;

std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

} // namespace

EngineDevices EngineDevices::disconnected() {
    EngineDevices d;
    d.left = std::make_unique<DisconnectedSideUnit>();
    d.right = std::make_unique<DisconnectedSideUnit>();
    d.front = std::make_unique<DisconnectedFrontUnit>();
    d.pinSensor = std::make_unique<DisconnectedPinSensor>();
    return d;
}

Profilon::Profilon(EngineOptions options, EngineDevices devices, QObject* parent)
    : QObject(parent), options_(std::move(options)), devices_(std::move(devices)) {
    readSpeedLimit();
}

Profilon::~Profilon() = default;

void Profilon::pause(int milliseconds) const {
    if (options_.pauses)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void Profilon::readSpeedLimit() {
    QSettings ini(QString::fromStdString(options_.iniPath), QSettings::IniFormat);
    speedLimit_ = ini.value("LED/LimitVelocity", "1389").toString().toFloat();
}

// ---- bring-up ---------------------------------------------------------------------------------

bool Profilon::failInitialisation(bool* flag) {
    state_ = engine_state::InitialisationFailed;
    if (flag)
        *flag = false;
    return false;
}

bool Profilon::initialise() {
    state_ = engine_state::Initialising;
    const platform::PrivateProfile ini(options_.iniPath);
    const LaneCalibration lane = LaneCalibration::load(ini);
    front2Start_ = lane.front.front2Start;

    frontOK_ = devices_.front->connect();
    pinSensorInUse_ = !frontOK_;
    pinSensorOK_ = pinSensorInUse_ && devices_.pinSensor->start();
    leftOK_ = devices_.left->connect(true);
    rightOK_ = devices_.right->connect(false);

    if (!pinSensorInUse_ && leftOK_ && rightOK_ && frontOK_) {
        deviceMask_ = kMaskScannersAndFront;
    } else if (pinSensorInUse_ && pinSensorOK_ && leftOK_ && rightOK_) {
        deviceMask_ = kMaskScannersAndPinSensor;
    } else if (pinSensorOK_ && leftOK_ && rightOK_ && frontOK_) {
        deviceMask_ = kMaskAll;
    } else {
        qCWarning(lcEngine).noquote()
            << QString("initialisation failed: left scanner %1, right scanner %2, front scanner %3, pin sensor %4")
                   .arg(leftOK_ ? "up" : "down", rightOK_ ? "up" : "down", frontOK_ ? "up" : "down",
                        pinSensorInUse_ ? (pinSensorOK_ ? "up" : "down") : "not used");
        devices_.left->disconnect();
        devices_.right->disconnect();
        devices_.front->disconnect();
        state_ = engine_state::InitialisationFailed;
        return false;
    }

    readSpeedLimit();

    if (!pinSensorInUse_) {
        devices_.front->setWindow(lane.front.start, lane.front.end, lane.front.rotate);
        devices_.front->attach(this);
        devices_.front->computeWatchArea(lane.front.depthX, lane.front.depthY);
        if (!devices_.front->startAcquisition())
            return failInitialisation(&frontOK_);
        frontOK_ = true;
    }
    PositionSource* position = pinSensorInUse_ ? static_cast<PositionSource*>(devices_.pinSensor.get())
                                               : (frontOK_ ? devices_.front.get() : nullptr);

    devices_.left->setWindow(lane.left.start, lane.left.end, lane.left.rotate);
    devices_.left->setPositionSource(position);
    devices_.left->attach(this);
    if (!devices_.left->startAcquisition())
        return failInitialisation(&leftOK_);
    leftOK_ = true;

    devices_.right->setWindow(lane.right.start, lane.right.end, lane.right.rotate);
    devices_.right->setPositionSource(position);
    devices_.right->attach(this);
    if (!devices_.right->startAcquisition())
        return failInitialisation(&rightOK_);
    rightOK_ = true;

    if (lightCurtainEnabled_ && lightCurtain_) {
        switch (lightCurtain_->start(devices_.front.get())) {
        case 1:
            emit Processing(QStringLiteral("光幕串口无法打开！"));
            emit DeviceWarning(QStringLiteral("光幕串口无法打开,请检查是否被占用，或未正确设置，\n部分功能将无法使用。"));
            break;
        case 2:
            emit Processing(QStringLiteral("光幕线程无法打开！"));
            emit DeviceWarning(QStringLiteral("光幕线程无法创建，\n部分功能将无法使用，建议重启系统。"));
            break;
        case 3:
            emit Processing(QStringLiteral("光幕无数据！"));
            emit DeviceWarning(QStringLiteral("光幕无数据,请检查是光幕参数设置正确是否正确，\n部分功能将无法使用。"));
            break;
        default:
            break;
        }
    }
    state_ = engine_state::Initialised;
    return true;
}

bool Profilon::shutdown() {
    devices_.left->stop();
    devices_.right->stop();
    devices_.front->stop();
    devices_.pinSensor->stop();
    devices_.left->disconnect();
    devices_.right->disconnect();
    devices_.front->disconnect();
    if (lightCurtainEnabled_ && lightCurtain_) {
        lightCurtain_->stop();
        pause(50);
        lightCurtain_->closePort();
    }
    pinSensorOK_ = leftOK_ = rightOK_ = false;
    pause(1000);
    return true;
}

int Profilon::systemState() {
    const int l = devices_.left->state();
    const int r = devices_.right->state();
    auto either = [&](int s) { return l == s || r == s; };
    if (either(unit::Stopped))
        state_ = engine_state::Stopped;
    else if (either(unit::BuildingBackground))
        state_ = engine_state::Background;
    else if (l == unit::BackgroundReady && r == unit::BackgroundReady)
        state_ = engine_state::BackgroundReady;
    else if (either(unit::Measuring))
        state_ = engine_state::Measuring;
    else if (either(unit::Waiting))
        state_ = engine_state::Waiting;
    return state_;
}

bool Profilon::buildBackground() {
    if (state_ != engine_state::Initialised)
        return false;
    devices_.left->startBackground();
    devices_.right->startBackground();
    state_ = engine_state::Background;
    return true;
}

bool Profilon::readBackground() {
    state_ = engine_state::Background;
    if (devices_.left->readBackground(kLeftBackgroundFile) &&
        devices_.right->readBackground(kRightBackgroundFile)) {
        state_ = engine_state::BackgroundReady;
        return true;
    }
    state_ = engine_state::BackgroundFailed;
    return false;
}

bool Profilon::startMeasure() {
    const int s = systemState();
    if (s != engine_state::BackgroundReady && s != engine_state::Measuring && s != engine_state::Waiting)
        return false;
    devices_.left->measure();
    devices_.right->measure();
    devices_.front->measure();
    if (lightCurtainEnabled_ && lightCurtain_)
        lightCurtain_->startReading();
    return true;
}

bool Profilon::stopMeasure() {
    const int s = systemState();
    if (s != engine_state::BackgroundReady && s != engine_state::Waiting)
        return false;
    devices_.left->wait();
    devices_.right->wait();
    devices_.front->wait();
    return true;
}

void Profilon::resetPassage() {
    presence_.reset();
    baseName_.clear();
}

// ---- passage ----------------------------------------------------------------------------------

bool Profilon::updatePresence(bool isLeft, bool objectSeen, int windowLength) {
    switch (presence_.update(isLeft, objectSeen, windowLength)) {
    case PresenceTracker::Edge::Rising:
        emit VehicleIn();
        baseName_ = passageBaseName(measureType_, localNow());
        devices_.left->openRecord(baseName_);
        devices_.right->openRecord(baseName_);
        devices_.front->openRecord(baseName_);
        if (lightCurtainEnabled_ && lightCurtain_)
            lightCurtain_->openRecord(baseName_);
        passage_.maxDistance = 0;
        passage_.minDistance = 25000;
        break;
    case PresenceTracker::Edge::Falling:
        devices_.left->closeRecord();
        devices_.right->closeRecord();
        devices_.front->closeRecord();
        if (lightCurtainEnabled_ && lightCurtain_)
            lightCurtain_->stop();
        devices_.left->wait();
        devices_.right->wait();
        devices_.front->wait();
        break;
    case PresenceTracker::Edge::None:
        break;
    }
    return presence_.isPresent();
}

void Profilon::addLiveProfile(const SideProfile& liveProfile) {
    // The calling unit's thread owns its live profile, so the copy needs no side lock; the
    // caller holds the shared lock that guards the passage.
    SideProfile copy = liveProfile;
    if (!copy.isLeft)
        copy.maxHeight = 0; // the right side's live copy carries no height
    passage_.profiles(copy.isLeft).push_back(std::move(copy));
}

void Profilon::drawPictures(const PassageData& passage) {
    if (options_.pictureDirectory.empty() || !renderPicture_)
        return;
    for (bool first : {true, false}) {
        const std::string path = options_.pictureDirectory + "/" + passage.imageName + (first ? "_1.jpg" : "_2.jpg");
        if (!renderPicture_(passage, first, path))
            qCWarning(lcEngine).noquote() << "model picture not written:" << QString::fromStdString(path);
        pause(50);
    }
}

void Profilon::runTypeAnalysesBeforeDimensions() {
    const int n = measureType_;
    const bool trimmingOff =
        platform::PrivateProfile(options_.iniPath).readInt("Calibration", "MeasureStart", 0) == 1;
    filterMirrors(passage_, n, trimmingOff, filterSettings_);
    emit Processing(QStringLiteral("处理后视镜数据完成"));
    if (n != measure::Truck && n != measure::RearHalfTruck)
        return;
    const bool boards = analyseSideBoards(passage_);
    emit Processing(QStringLiteral("分析挡板数据"));
    // The floor analysis works on the profiles the board analysis chose. Without them (too few
    // profiles, e.g. a fast passage) it would average the cab roof as a floor and the boards
    // would be reported as minus that height; the floor and cargo box then stay 0 instead.
    if (boards)
        analyseCargoFloor(passage_);
    else
        passage_.floorHeight = passage_.cargoBoxWidth = passage_.cargoBoxLength = 0;
    emit Processing(QStringLiteral("分析货仓底板数据"));
    if (n == measure::RearHalfTruck)
        qCDebug(lcEngine).noquote() << QString::asprintf("左挡板%d,右挡板%d,底板%d", passage_.leftFender,
                                                         passage_.rightFender, passage_.floorHeight);
}

bool Profilon::evaluatePassage() {
    if (!presence_.wasPresent() || presence_.isPresent())
        return true; // no finished passage
    if (lightCurtainEnabled_ && lightCurtain_) {
        lightCurtain_->stop();
        pause(100);
    }
    emit VehicleOut();
    pause(800); // the units finish writing their records

    if (!readPassageRecords(baseName_, passage_, devices_.left->setup(), devices_.right->setup())) {
        emit FileReadFailed();
        return false;
    }
    if (lightCurtainEnabled_ && !searchPin(baseName_ + kPinRecordSuffix, passage_))
        emit Processing(QStringLiteral("无法计算销轴位置！"));
    if (isOverSpeed(passage_, speedLimit_)) {
        emit Processing(QStringLiteral("车辆超过限定速度，测量不成功！"));
        qCWarning(lcEngine).noquote() << QString::asprintf("超过限定速度 left %.0f mm/s, right %.0f mm/s",
                                                           passage_.leftSpeed, passage_.rightSpeed);
        emit VehicleSpeedIsOverSpeed();
        return false;
    }

    emit Processing(QStringLiteral("准备预处理数据"));
    fillMissingDistances(passage_);
    emit Processing(QStringLiteral("预处理数据完成"));
    runTypeAnalysesBeforeDimensions();

    pause(1000);
    computeDimensions(passage_, front2Start_, dimensionVariantFor(measureType_),
                      [this](const PassageData& p) { drawPictures(p); });
    reportResult();
    emit Processing(QStringLiteral("计算尺寸完成！"));
    return true;
}

void Profilon::reportResult() {
    const PassageData& p = passage_;
    QString text;
    switch (measureType_) {
    case measure::BoxTrailer:
        analyseBoxTrailer(passage_);
        text = QStringLiteral("计算箱式挂车完成");
        break;
    case measure::Flatbed:
        analyseFlatbed(passage_, kAnalysisRunLength, 800);
        text = QStringLiteral("计算平板挂车完成");
        break;
    case measure::ContainerSemitrailer:
        analyseFlatbed(passage_, kAnalysisRunLength, 500);
        text = QStringLiteral("计算集装箱半挂车完成");
        break;
    case measure::StakeTrailer:
        analyseStakeTrailer(passage_);
        text = QStringLiteral("计算仓栅式挂车完成");
        break;
    default:
        emit ScanComplete(static_cast<int>(std::fabs(p.length)), static_cast<int>(p.width),
                          static_cast<int>(p.height), p.leftFender - p.floorHeight,
                          p.rightFender - p.floorHeight, p.cargoBoxWidth, p.cargoBoxLength, p.imageName);
        return;
    }
    emit Processing(text);
    // Trailers report the body: its length, width and the higher of its two side heights.
    emit ScanComplete(p.cargoBoxLength, p.cargoBoxWidth, std::max(p.leftFender, p.rightFender), p.leftFender,
                      p.rightFender, p.cargoBoxWidth, p.cargoBoxLength, p.imageName);
}

bool Profilon::showStoredPassage(const std::string& recordFile) {
    resetPassage();
    std::error_code error;
    if (!std::filesystem::exists(recordFile, error))
        return false;
    setBaseName(baseNameFromRecordFile(recordFile));
    if (!readSideRecord(baseName_ + kRightRecordSuffix, passage_, devices_.left->setup(), devices_.right->setup()) ||
        !readSideRecord(baseName_ + kLeftRecordSuffix, passage_, devices_.left->setup(), devices_.right->setup()))
        return false;
    fillMissingDistances(passage_);
    return true;
}

} // namespace engine
