/*
 * Runs a front scanner's link on a thread of its own and keeps the lane position that other
 * threads ask for. connect() prepares the link, startAcquisition() starts the receive loop, and
 * the model's handleTelegram() reports back through placeVehicle() and betweenPassages().
 * Calibration and position history each have their own mutex. The loop uses link_ without a lock,
 * so the thread is stopped before the link is replaced or closed.
 */
#include "devices/FrontUnit.h"

#include "platform/Logging.h"
#include "platform/ProcessClock.h"

#include <chrono>
#include <thread>

namespace devices {

using engine::UnitState;

FrontUnit::FrontUnit(QObject* parent) : engine::FrontScannerUnit(parent) {
    // A starting window that connect() leaves alone; setWindow() replaces it. Height, front2Start
    // and filterNum come from the configuration in connect().
    calibration_.setEnd(510);
    calibration_.setStart(265);
    calibration_.height = 0;
    calibration_.front2Start = 0;
    calibration_.filterNum = 3;
    log_.open(engine::kFrontDebugLogFile);
}

FrontUnit::~FrontUnit() {
    finish();
    log_.close();
}

void FrontUnit::finish() {
    stop();
    thread_.stop();
    if (link_)
        link_->disconnect();
}

// Returns a copy, so callers work on it without holding setupMutex_.
engine::FrontCalibration FrontUnit::calibration() const {
    std::lock_guard lock(setupMutex_);
    return calibration_;
}

bool FrontUnit::connect(const engine::StationConfig& config) {
    thread_.stop();
    {
        std::lock_guard lock(setupMutex_);
        calibration_.height = config.lane.front.height;
        calibration_.front2Start = config.lane.front.front2Start;
        calibration_.filterNum = config.lane.front.filterNum;
    }
    // Set whether or not the link succeeds; linked_ is what decides if startAcquisition() may run.
    state_ = UnitState::Connected;
    linked_ = connectLink(config);
    return linked_;
}

void FrontUnit::disconnect() {
    thread_.stop();
    if (link_)
        link_->disconnect();
    acquisitionEnded();
    log_.write("关闭连接");
}

void FrontUnit::stop() {
    state_ = UnitState::Stopped;
    thread_.stop();
    setLinkState(engine::LinkState::Down);
    closeRecord();
}

void FrontUnit::setWindow(int start, int end, int rotate) {
    std::lock_guard lock(setupMutex_);
    calibration_.setEnd(end);
    calibration_.setStart(start);
    calibration_.setRotate(rotate);
}

bool FrontUnit::computeWatchArea(int depthX, int depthY) {
    // Built before the lock is taken: calibration() locks setupMutex_ itself, and std::mutex
    // cannot be locked twice by one thread.
    std::vector<int> area = buildWatchArea(calibration(), depthX, depthY);
    // Must be read before area is moved from. A failed build still replaces the old watch area
    // with an empty one.
    const bool built = !area.empty();
    {
        std::lock_guard lock(setupMutex_);
        calibration_.depthX = depthX;
        calibration_.depthY = depthY;
        watchArea_ = std::move(area);
    }
    log_.write(built ? "系统背景成功创建" : "系统背景未成功创建");
    return built;
}

bool FrontUnit::startAcquisition() {
    if (!link_ || !linked_)
        return false;
    acquisitionStarting();
    // stop() reports the link as Down, so one that is still open has to be announced again.
    if (link_->isConnected())
        setLinkState(engine::LinkState::Connected);
    // Set before the thread starts; set afterwards, it could overwrite a state change made while
    // the loop already runs.
    state_ = UnitState::Acquiring;
    thread_.start([this] { acquisition(); });
    return true;
}

void FrontUnit::openRecord(const std::string& base) {
    engine::FrontRecordHeader header;
    std::vector<int> area;
    {
        // Copied under the lock so that the file is opened and written without holding up users of
        // the calibration.
        std::lock_guard lock(setupMutex_);
        header = {calibration_.start, calibration_.end, calibration_.height};
        area = watchArea_;
    }
    record_.open(base, header, area);
}

void FrontUnit::closeRecord() { record_.close(); }

int FrontUnit::distanceAt(double time) const {
    std::lock_guard lock(historyMutex_);
    // When the history has no position for that time, the latest one is used.
    return history_.at(time).value_or(distance_);
}

void FrontUnit::betweenPassages() {
    closeRecord();
    // Zeroed before the history is cleared: in the other order, distanceAt() could find no entry
    // and fall back to the previous vehicle's position.
    distance_ = 0;
    {
        std::lock_guard lock(historyMutex_);
        history_.clear();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    emit Waiting();
}

void FrontUnit::placeVehicle(double taken, int distance) {
    distance_ = distance;
    std::lock_guard lock(historyMutex_);
    history_.add(taken, distance);
}

void FrontUnit::acquisition() {
    scanner::ScanLink::RunHooks hooks;
    hooks.telegram = [this](const std::string& telegram) {
        // The clock is read before the telegram is handled, so the time spent on parsing does not
        // shift the arrival.
        return handleTelegram(telegram, platform::processSeconds());
    };
    hooks.state = [this](engine::LinkState state) { setLinkState(state); };
    hooks.lost = [this](const std::string& why) {
        // Without the front scanner the lane position stands still; the side units go on, and
        // the engine refuses a passage that needed it. The link is tried again.
        const QString text = QString::fromStdString(why);
        qCWarning(lcUnits).noquote() << text << "; trying again";
        clock_.reset(); // a scanner that comes back counts its scans afresh
        // Lines written after this are dropped until openRecord() is called again, even if the
        // scanner returns during the passage.
        closeRecord();
        emit LinkLost(text);
    };
    link_->run(thread_.flag(), hooks);
}

} // namespace devices
