/*
 * Drives the station from connecting its devices to handing on each result. initialise() brings
 * the units up, a background is then built or read, and startMeasure() arms the engine for one
 * vehicle. From there the side units feed every scan into sideScanTaken(), where the first object
 * flag opens the record files and the end of presence closes them and queues an evaluation. post()
 * runs that evaluation on the worker, which emits the result. Unit threads, the worker and callers
 * meet in passageMutex_, which guards presence, the armed flag, the live profiles, the evaluation
 * count and the configuration.
 */
#include "engine/Profilon.h"

#include "engine/DisconnectedDevices.h"
#include "engine/RecordFiles.h"
#include "platform/Logging.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace engine {

namespace {

// localtime_r fills the caller's own struct, so a scanner thread naming a passage shares no static
// buffer with other users of the time functions.
std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

const char* upDown(bool up) { return up ? "up" : "down"; }

} // namespace

// Fills all four pointers, because the engine dereferences its units without null checks.
EngineUnits EngineUnits::disconnected() {
    EngineUnits u;
    u.left = std::make_unique<DisconnectedSideUnit>();
    u.right = std::make_unique<DisconnectedSideUnit>();
    u.front = std::make_unique<DisconnectedFrontUnit>();
    u.pinSensor = std::make_unique<DisconnectedPinSensor>();
    return u;
}

Profilon::Profilon(StationConfig config, EngineUnits units, QObject* parent)
    : QObject(parent), units_(std::move(units)), config_(std::move(config)) {
    // Scanner threads and the worker emit these types. Without registration, Qt could not queue
    // them to a receiver living on another thread.
    qRegisterMetaType<engine::MeasurementResult>("engine::MeasurementResult");
    qRegisterMetaType<engine::EvaluationStep>("engine::EvaluationStep");
    qRegisterMetaType<engine::LightCurtainStart>("engine::LightCurtainStart");
    qRegisterMetaType<engine::LaneScanner>("engine::LaneScanner");
    qRegisterMetaType<engine::LinkState>("engine::LinkState");
    speedLimit_ = config_.speedLimit;
    front2Start_ = config_.lane.front.front2Start;
    // Direct: the units report from their own threads, and so does this signal.
    connect(units_.left.get(), &SideScannerUnit::LinkStateChanged, this,
            [this](LinkState s) { followLink(LaneScanner::Left, s); }, Qt::DirectConnection);
    connect(units_.right.get(), &SideScannerUnit::LinkStateChanged, this,
            [this](LinkState s) { followLink(LaneScanner::Right, s); }, Qt::DirectConnection);
    connect(units_.front.get(), &FrontScannerUnit::LinkStateChanged, this,
            [this](LinkState s) { followLink(LaneScanner::Front, s); }, Qt::DirectConnection);
}

// Runs on the thread of the unit that reports. It takes no lock itself, so a unit may change its
// link state even inside a call the engine makes while holding passageMutex_.
void Profilon::followLink(LaneScanner scanner, LinkState state) {
    qCInfo(lcEngine).noquote() << scannerTitle(scanner) << "link" << linkStateName(state);
    emit ScannerLinkChanged(scanner, state);
    if (state == LinkState::Unreadable)
        emit DeviceWarning(QString::fromUtf8(scannerUnreadableText(scanner)));
}

LinkState Profilon::scannerLink(LaneScanner scanner) const {
    switch (scanner) {
    case LaneScanner::Left:
        return units_.left->linkState();
    case LaneScanner::Right:
        return units_.right->linkState();
    case LaneScanner::Front:
        return units_.front->linkState();
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a scanner is added.
    return LinkState::Down;
}

// The slot of each sample is the scanner's enumerator value. One set is taken when a vehicle
// enters and one when it leaves, and the two are compared to decide whether the passage can be
// evaluated.
LaneLinks Profilon::sampleLinks() const {
    LaneLinks links;
    links[static_cast<int>(LaneScanner::Left)] = units_.left->linkSample();
    links[static_cast<int>(LaneScanner::Right)] = units_.right->linkSample();
    links[static_cast<int>(LaneScanner::Front)] = units_.front->linkSample();
    return links;
}

Profilon::~Profilon() {
    // The unit threads end first (they post evaluations), then the evaluations still queued.
    stopUnits();
    // Queued jobs capture this and lock passageMutex_, so they must have ended before the members
    // are destroyed.
    worker_.finish();
}

// Stops every unit before disconnecting the scanners. Both shutdown() and the destructor call
// this, so units must accept being stopped and disconnected twice, and also when they were not
// connected at all.
void Profilon::stopUnits() {
    units_.left->stop();
    units_.right->stop();
    units_.front->stop();
    units_.pinSensor->stop();
    units_.left->disconnect();
    units_.right->disconnect();
    units_.front->disconnect();
}

// The engine stores the bare pointer and does not delete it. A posted evaluation may still use the
// curtain after the lock is released, so a curtain must outlive the evaluations queued while it
// was attached.
void Profilon::setLightCurtain(LightCurtain* curtain) {
    std::lock_guard lock(passageMutex_);
    lightCurtain_ = curtain;
}

void Profilon::setPictureRenderer(PictureRenderer renderer) {
    std::lock_guard lock(passageMutex_);
    renderPicture_ = std::move(renderer);
}

void Profilon::setPictureDirectory(const std::string& dir) {
    std::lock_guard lock(passageMutex_);
    config_.pictureDirectory = dir;
}

void Profilon::setSpeedLimit(float mmPerSecond) {
    std::lock_guard lock(passageMutex_);
    config_.speedLimit = mmPerSecond;
    speedLimit_ = mmPerSecond;
}

bool Profilon::setCalibrationValue(settings::SettingId id, int value) {
    std::lock_guard lock(passageMutex_);
    if (!config_.lane.set(id, value))
        return false;
    // Copied again after any accepted value, since the id may have been the one behind
    // front2Start. A rejected value leaves both the configuration and the copy as they were.
    front2Start_ = config_.lane.front.front2Start;
    return true;
}

// Replaces the configuration but not the working copies speedLimit_ and front2Start_, which
// initialise() takes from it. The other settings requestLocked() reads, such as the picture
// directory, apply from the next request.
void Profilon::setConfig(StationConfig config) {
    std::lock_guard lock(passageMutex_);
    config_ = std::move(config);
}

// Returns a copy, so initialise() can spend its time connecting devices on a fixed snapshot
// without holding the lock.
StationConfig Profilon::config() const {
    std::lock_guard lock(passageMutex_);
    return config_;
}

// ---- bring-up ---------------------------------------------------------------------------------

bool Profilon::failInitialisation(std::atomic<bool>& flag) {
    // For a device that connected but would not start acquiring: clears that device's flag and
    // returns false, so the caller can return the result directly.
    state_ = EngineState::InitialisationFailed;
    flag = false;
    return false;
}

bool Profilon::initialise() {
    state_ = EngineState::Initialising;
    const StationConfig config = this->config();
    const LaneCalibration& lane = config.lane;
    front2Start_ = lane.front.front2Start;

    // The front scanner is tried first because the pin sensor only stands in for it. With the
    // front scanner down, pinSensorInUse_ becomes true and the sensor is started; with it up, the
    // && skips start() and pinSensorOK_ stays false.
    frontOK_ = units_.front->connect(config);
    pinSensorInUse_ = !frontOK_;
    pinSensorOK_ = pinSensorInUse_ && units_.pinSensor->start();
    leftOK_ = units_.left->connect(true, config);
    rightOK_ = units_.right->connect(false, config);

    if (!pinSensorInUse_ && leftOK_ && rightOK_ && frontOK_) {
        deviceMask_ = DeviceMask::ScannersAndFront;
    } else if (pinSensorInUse_ && pinSensorOK_ && leftOK_ && rightOK_) {
        deviceMask_ = DeviceMask::ScannersAndPinSensor;
    } else if (pinSensorOK_ && leftOK_ && rightOK_ && frontOK_) {
        deviceMask_ = DeviceMask::All;
    } else {
        qCWarning(lcEngine).noquote()
            << QString("initialisation failed: left scanner %1, right scanner %2, front scanner %3, pin sensor %4")
                   .arg(upDown(leftOK_), upDown(rightOK_), upDown(frontOK_),
                        pinSensorInUse_ ? upDown(pinSensorOK_) : "not used");
        // One missing device fails the whole bring-up, so scanners that did connect are released
        // again.
        units_.left->disconnect();
        units_.right->disconnect();
        units_.front->disconnect();
        deviceMask_ = DeviceMask::None;
        state_ = EngineState::InitialisationFailed;
        return false;
    }

    speedLimit_ = config.speedLimit;

    if (!pinSensorInUse_) {
        // Window and watch area are set before acquisition starts, so that scans do not arrive
        // ahead of them.
        units_.front->setWindow(lane.front.start, lane.front.end, lane.front.rotate);
        units_.front->computeWatchArea(lane.front.depthX, lane.front.depthY);
        if (!units_.front->startAcquisition())
            return failInitialisation(frontOK_);
        frontOK_ = true;
    }
    // The side units take their lane position from the front scanner, or from the pin sensor when
    // that replaces it. The cast gives the two unrelated unit types a common pointer type for the
    // conditional.
    PositionSource* position = pinSensorInUse_ ? static_cast<PositionSource*>(units_.pinSensor.get())
                                               : (frontOK_ ? units_.front.get() : nullptr);

    // Window, position source and the link back to the engine must be in place before
    // startAcquisition(), because from then on scans can arrive on the unit's own thread. The
    // right unit follows the same order.
    units_.left->setWindow(lane.left.start, lane.left.end, lane.left.rotate);
    units_.left->setPositionSource(position);
    units_.left->attach(this);
    if (!units_.left->startAcquisition())
        return failInitialisation(leftOK_);
    leftOK_ = true;

    units_.right->setWindow(lane.right.start, lane.right.end, lane.right.rotate);
    units_.right->setPositionSource(position);
    units_.right->attach(this);
    if (!units_.right->startAcquisition())
        return failInitialisation(rightOK_);
    rightOK_ = true;

    // A curtain that fails to start is only reported. It does not fail the initialisation, since
    // passages can be measured without it.
    if (lightCurtainEnabled_)
        startLightCurtain();
    state_ = EngineState::Initialised;
    return true;
}

void Profilon::startLightCurtain() {
    LightCurtain* curtain = nullptr;
    {
        // Only the pointer is fetched under the lock. start() and the signals below run without
        // it, so a directly connected receiver may call back into the engine.
        std::lock_guard lock(passageMutex_);
        curtain = lightCurtain_;
    }
    if (!curtain)
        return; // told once when a measurement that needs it is armed
    switch (curtain->start(units_.front.get())) {
    case LightCurtainStart::PortNotOpened:
        emit LightCurtainProblem(LightCurtainStart::PortNotOpened);
        emit DeviceWarning(QStringLiteral("光幕串口无法打开,请检查是否被占用，或未正确设置，\n部分功能将无法使用。"));
        break;
    case LightCurtainStart::ThreadNotStarted:
        emit LightCurtainProblem(LightCurtainStart::ThreadNotStarted);
        emit DeviceWarning(QStringLiteral("光幕线程无法创建，\n部分功能将无法使用，建议重启系统。"));
        break;
    case LightCurtainStart::NoData:
        emit LightCurtainProblem(LightCurtainStart::NoData);
        emit DeviceWarning(QStringLiteral("光幕无数据,请检查是光幕参数设置正确是否正确，\n部分功能将无法使用。"));
        break;
    case LightCurtainStart::Ok:
        break;
    }
}

bool Profilon::shutdown() {
    // Must come before the lock is taken: a unit thread may be waiting for passageMutex_ inside
    // sideScanTaken(), and stopping it with the lock held could block both.
    stopUnits();
    {
        std::lock_guard lock(passageMutex_);
        if (lightCurtainEnabled_ && lightCurtain_) {
            lightCurtain_->stop();
            lightCurtain_->closePort();
        }
        // A passage cut short by the stop is not evaluated; its records were closed as they
        // stood. Evaluations already posted still finish.
        presence_.reset();
        baseName_.clear();
        liveLeft_.clear();
        liveRight_.clear();
        armed_ = false;
    }
    pinSensorOK_ = leftOK_ = rightOK_ = false;
    return true;
}

// Derives the state from the two side units and also stores it. The order of the tests decides
// mixed cases: one side building and the other ready gives Background, one measuring and the other
// waiting gives Measuring. BackgroundReady needs both sides. When no test matches, the stored
// state stands, which is how states such as Initialised survive a call.
EngineState Profilon::systemState() {
    const UnitState l = units_.left->state();
    const UnitState r = units_.right->state();
    auto either = [&](UnitState s) { return l == s || r == s; };
    if (either(UnitState::Stopped))
        state_ = EngineState::Stopped;
    else if (either(UnitState::BuildingBackground))
        state_ = EngineState::Background;
    else if (l == UnitState::BackgroundReady && r == UnitState::BackgroundReady)
        state_ = EngineState::BackgroundReady;
    else if (either(UnitState::Measuring))
        state_ = EngineState::Measuring;
    else if (either(UnitState::Waiting))
        state_ = EngineState::Waiting;
    return state_;
}

// Accepted only in the Initialised state, as left by initialise() or abandonBackground(). True
// means the building has begun; systemState() shows when both sides have finished.
bool Profilon::buildBackground() {
    if (state_ != EngineState::Initialised)
        return false;
    units_.left->startBackground();
    units_.right->startBackground();
    state_ = EngineState::Background;
    return true;
}

bool Profilon::abandonBackground() {
    // Asks the units rather than state_, which may still say Background after they have finished
    // on their own threads.
    if (systemState() != EngineState::Background)
        return false;
    units_.left->abandonBackground();
    units_.right->abandonBackground();
    state_ = EngineState::Initialised;
    return true;
}

bool Profilon::readBackground() {
    state_ = EngineState::Background;
    // Both files are needed. If the left one fails, the && leaves the right one unread.
    if (units_.left->readBackground(kLeftBackgroundFile) && units_.right->readBackground(kRightBackgroundFile)) {
        state_ = EngineState::BackgroundReady;
        return true;
    }
    state_ = EngineState::BackgroundFailed;
    return false;
}

// Arms the engine for a single vehicle: the falling edge in sideScanTaken() disarms it again, so
// this is called once per passage. Waiting is therefore an accepted state, and repeating the call
// while Measuring is allowed too.
bool Profilon::startMeasure() {
    const EngineState s = systemState();
    if (s != EngineState::BackgroundReady && s != EngineState::Measuring && s != EngineState::Waiting)
        return false;
    bool tellCurtainMissing = false;
    {
        std::lock_guard lock(passageMutex_);
        // Set under the same lock as the measure() calls, so a scan arriving at once waits in
        // sideScanTaken() and then finds the engine armed instead of being dropped.
        armed_ = true;
        units_.left->measure();
        units_.right->measure();
        units_.front->measure();
        if (lightCurtainEnabled_ && lightCurtain_)
            lightCurtain_->startReading();
        // curtainMissingTold_ stays set, so arming for the next vehicles does not repeat the
        // warning. The warning itself is sent after the lock is released.
        if (lightCurtainEnabled_ && !lightCurtain_ && !curtainMissingTold_)
            tellCurtainMissing = curtainMissingTold_ = true;
    }
    if (tellCurtainMissing) {
        // Passages are measured without the pin position until a curtain is attached.
        qCWarning(lcEngine) << "king-pin measurement is on, but no light curtain is connected";
        emit DeviceWarning(QStringLiteral("未连接光幕，无法测量销轴位置！"));
    }
    return true;
}

// Callers hold passageMutex_, and one of them is sideScanTaken() on a scanner's own thread. A
// unit's wait() must therefore not wait for a running scan callback to return.
void Profilon::unitsWait() {
    units_.left->wait();
    units_.right->wait();
    units_.front->wait();
}

bool Profilon::stopMeasure() {
    const EngineState s = systemState();
    if (s != EngineState::BackgroundReady && s != EngineState::Waiting)
        return false;
    std::lock_guard lock(passageMutex_);
    // Presence is tested again under the lock because a vehicle may have entered since
    // systemState() was read.
    if (presence_.isPresent())
        return false;
    armed_ = false;
    unitsWait();
    return true;
}

// ---- the passage ------------------------------------------------------------------------------

bool Profilon::busyLocked() const {
    // The falling edge raises pendingEvaluations_ under the same lock that ends presence, so no
    // moment exists between a vehicle leaving and its evaluation in which the engine looks free.
    return presence_.isPresent() || pendingEvaluations_ > 0;
}

bool Profilon::passageInProgress() const {
    std::lock_guard lock(passageMutex_);
    return busyLocked();
}

// Forgets the last passage but leaves armed_ alone, so an armed engine still records the next
// vehicle. cancelMeasurement() also disarms.
bool Profilon::resetPassage() {
    std::lock_guard lock(passageMutex_);
    if (busyLocked())
        return false;
    presence_.reset();
    baseName_.clear();
    liveLeft_.clear();
    liveRight_.clear();
    return true;
}

// Unlike stopMeasure(), this does not look at the system state, so it also works while the units
// are measuring. In return it refuses while an evaluation is pending, which stopMeasure() does
// not.
bool Profilon::cancelMeasurement() {
    std::lock_guard lock(passageMutex_);
    if (busyLocked())
        return false;
    presence_.reset();
    baseName_.clear();
    liveLeft_.clear();
    liveRight_.clear();
    armed_ = false;
    unitsWait();
    return true;
}

std::string Profilon::baseName() const {
    std::lock_guard lock(passageMutex_);
    return baseName_;
}

bool Profilon::isPresent() const {
    std::lock_guard lock(passageMutex_);
    return presence_.isPresent();
}

bool Profilon::wasPresent() const {
    std::lock_guard lock(passageMutex_);
    return presence_.wasPresent();
}

// Copies both lists under the lock, because scanner threads keep appending to them.
std::pair<ProfileList, ProfileList> Profilon::liveProfiles() const {
    std::lock_guard lock(passageMutex_);
    return {liveLeft_, liveRight_};
}

EvaluationRequest Profilon::requestLocked(const std::string& base, PassageOrigin origin, int measureType,
                                          bool curtainRecorded) const {
    // The caller holds passageMutex_. The request is a snapshot, so a setting changed while the
    // evaluation is queued does not affect it.
    EvaluationRequest r;
    r.passageBase = base;
    r.origin = origin;
    r.measureType = measureType;
    r.speedLimit = speedLimit_;
    r.front2Start = front2Start_;
    r.trimmingOff = config_.lane.measureStart == 1;
    r.extreme = outlineExtremeOption(config_.lane.robustOutline);
    r.lengthEnds = lengthEndsOption(config_.lane.lengthEdgeFit);
    r.pinSearch = curtainRecorded;
    r.pictureDirectory = config_.pictureDirectory;
    return r;
}

// Called from both side units' threads; the lock makes them take turns, so each presence edge is
// handled by exactly one call. Edges only fill the locals here, and signals and posting follow
// once the lock is released. liveProfile may be null. Returns whether a vehicle is present after
// this scan, and false for a dropped one.
bool Profilon::sideScanTaken(bool isLeft, bool objectSeen, const SideProfile* liveProfile) {
    bool entered = false;
    bool left = false;
    bool present = false;
    EvaluationRequest request;
    PictureRenderer renderer;
    std::optional<LaneScanner> scannerLost;
    LightCurtain* curtainToEnd = nullptr;
    {
        std::lock_guard lock(passageMutex_);
        // A scan taken just before the measurement was cancelled or stopped belongs to nothing.
        if (!armed_ && !presence_.isPresent())
            return false;
        // With the default window of 30 flags, 28 empty scans on both sides still belong to the
        // same vehicle and the 29th ends it.
        switch (presence_.update(isLeft, objectSeen)) {
        case PresenceTracker::Edge::Rising:
            entered = true;
            // Measure type and curtain use are fixed at entry, so changing either during the
            // passage cannot make the evaluation disagree with the record name or the files
            // written.
            passageMeasureType_ = measureType_;
            passageCurtainRecorded_ = lightCurtainEnabled_ && lightCurtain_;
            baseName_ = passageBaseName(passageMeasureType_, localNow());
            passageLinks_ = sampleLinks();
            // In the order left, right, front. The front scanner counts only when it supplies the
            // position; with the pin sensor in use, its link cannot cause a refusal.
            passageNeeds_ = {true, true, !pinSensorInUse_};
            liveLeft_.clear();
            liveRight_.clear();
            // The lock is held until every record is open, so the other side's next scan cannot
            // get in between.
            units_.left->openRecord(baseName_);
            units_.right->openRecord(baseName_);
            units_.front->openRecord(baseName_);
            if (passageCurtainRecorded_)
                lightCurtain_->openRecord(baseName_);
            qCDebug(lcEngine).noquote() << "vehicle in, recording" << QString::fromStdString(baseName_)
                                        << (isLeft ? "(left)" : "(right)");
            break;
        case PresenceTracker::Edge::Falling:
            // Closing is the units' hand-over: when these return, the records are complete on
            // disk and the evaluation may read them.
            left = true;
            qCDebug(lcEngine).noquote() << "vehicle out, records closed" << QString::fromStdString(baseName_)
                                        << (isLeft ? "(left)" : "(right)");
            units_.left->closeRecord();
            units_.right->closeRecord();
            units_.front->closeRecord();
            // The pointer is tested again because the curtain may have been detached since the
            // vehicle entered.
            if (passageCurtainRecorded_ && lightCurtain_) {
                lightCurtain_->stop();
                curtainToEnd = lightCurtain_;
            }
            unitsWait();
            armed_ = false;
            ++pendingEvaluations_;
            request = requestLocked(baseName_, PassageOrigin::Live, passageMeasureType_, passageCurtainRecorded_);
            renderer = renderPicture_;
            // Compares the links at entry with those now. A scanner named here makes post() refuse
            // the passage instead of measuring it from incomplete records.
            scannerLost = scannerNotUpThroughout(passageLinks_, sampleLinks(), passageNeeds_);
            break;
        case PresenceTracker::Edge::None:
            break;
        }
        present = presence_.isPresent();
        // The scan that causes the rising edge is kept too: the lists were cleared above and
        // presence is already true. Scans without an object are left out even while the vehicle is
        // present.
        if (present && objectSeen && liveProfile) {
            SideProfile copy = *liveProfile;
            if (!isLeft)
                copy.maxHeight = 0; // the right side's live copy carries no height
            (isLeft ? liveLeft_ : liveRight_).push_back(std::move(copy));
        }
    }
    // Emitted without the lock, so a slot running directly on this thread can call methods that
    // take it.
    if (entered)
        emit VehicleIn();
    if (left)
        post(std::move(request), std::move(renderer), scannerLost, curtainToEnd);
    return present;
}

bool Profilon::evaluateRecording(const std::string& passageBase) {
    EvaluationRequest request;
    PictureRenderer renderer;
    {
        std::lock_guard lock(passageMutex_);
        if (busyLocked())
            return false;
        // Raised under the same lock as the busy test, so two callers cannot both find the engine
        // free. The recording is evaluated with the measure type set now, and true means only that
        // it was queued.
        ++pendingEvaluations_;
        // A recorded passage brings its curtain record.
        request = requestLocked(passageBase, PassageOrigin::Recording, measureType_, lightCurtainEnabled_);
        renderer = renderPicture_;
    }
    post(std::move(request), std::move(renderer));
    return true;
}

void Profilon::post(EvaluationRequest request, PictureRenderer renderer, std::optional<LaneScanner> scannerLost,
                    LightCurtain* curtainToEnd) {
    if (scannerLost)
        qCWarning(lcEngine).noquote() << "passage" << QString::fromStdString(request.passageBase)
                                      << "not evaluated:" << scannerTitle(*scannerLost)
                                      << "was not up for all of it";
    // The job owns its request and renderer, since the scan call that posted it returns long
    // before it runs.
    worker_.post([this, request = std::move(request), renderer = std::move(renderer), scannerLost, curtainToEnd] {
        // The curtain hears that the passage is over before the evaluation starts (about a
        // second of its end-of-transmission bytes, then a pause for it to take them), off the
        // scanners' threads.
        if (curtainToEnd) {
            curtainToEnd->sendEndOfTransmission();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // Comes from the worker thread, and for evaluated recordings as well as for live vehicles.
        emit VehicleOut();
        EvaluationHooks hooks;
        hooks.progress = [this](EvaluationStep step) { emit Progress(step); };
        hooks.renderPicture = renderer;
        const MeasurementResult result =
            scannerLost ? refusedPassage(request, *scannerLost, hooks) : evaluatePassage(request, hooks);
        {
            // Done before the result is handed on, so whoever receives it finds the engine free.
            std::lock_guard lock(passageMutex_);
            --pendingEvaluations_;
        }
        emit Evaluated(result);
        // A passage without a measurement ends with Evaluated alone.
        if (result.measured())
            emit Progress(EvaluationStep::DimensionsDone);
    });
}

bool Profilon::waitForEvaluations(int timeoutMs) {
    // Waits on the worker and not on pendingEvaluations_, which drops before Evaluated is emitted.
    return worker_.waitIdle(timeoutMs);
}

} // namespace engine
