#include "devices/rod4/ROD4ScannerFront.h"

#include "devices/rod4/ScanRanges.h"
#include "engine/Geometry.h"
#include "engine/LiveScans.h"
#include "platform/Logging.h"
#include "platform/ProcessClock.h"

#include <chrono>
#include <thread>

namespace devices {

using engine::UnitState;

ROD4ScannerFront::ROD4ScannerFront(link::ConnectionFactory factory, QObject* parent)
    : engine::FrontScannerUnit(parent), link_(std::move(factory)) {
    calibration_.setEnd(510);
    calibration_.setStart(265);
    calibration_.height = 0;
    calibration_.front2Start = 0;
    calibration_.filterNum = 3;
    log_.open(engine::kFrontDebugLogFile);
}

ROD4ScannerFront::~ROD4ScannerFront() {
    stop();
    disconnect();
    log_.close();
}

engine::FrontCalibration ROD4ScannerFront::calibration() const {
    std::lock_guard lock(setupMutex_);
    return calibration_;
}

bool ROD4ScannerFront::connect(const engine::StationConfig& config) {
    thread_.stop();
    {
        std::lock_guard lock(setupMutex_);
        calibration_.height = config.lane.front.height;
        calibration_.front2Start = config.lane.front.front2Start;
        calibration_.filterNum = config.lane.front.filterNum;
    }
    state_ = UnitState::Connected;
    return link_.connect(config.front, "front scanner");
}

void ROD4ScannerFront::disconnect() {
    thread_.stop();
    link_.disconnect();
    log_.write("关闭连接");
}

void ROD4ScannerFront::stop() {
    state_ = UnitState::Stopped;
    thread_.stop();
    closeRecord();
}

void ROD4ScannerFront::setWindow(int start, int end, int rotate) {
    std::lock_guard lock(setupMutex_);
    calibration_.setEnd(end);
    calibration_.setStart(start);
    calibration_.setRotate(rotate);
}

bool ROD4ScannerFront::computeWatchArea(int depthX, int depthY) {
    std::vector<int> area;
    {
        std::lock_guard lock(setupMutex_);
        calibration_.depthX = depthX;
        calibration_.depthY = depthY;
        watchArea_ = engine::frontWatchArea(calibration_, depthX, depthY);
        area = watchArea_;
    }
    for (std::size_t k = 0; k < area.size(); ++k)
        qCDebug(lcUnits).noquote() << QString::asprintf("BackgroundDatas[%d]:%d", static_cast<int>(k), area[k]);
    log_.write("系统背景成功创建");
    return true;
}

bool ROD4ScannerFront::startAcquisition() {
    if (!link_.isConnected())
        return false;
    state_ = UnitState::Acquiring;
    thread_.start([this] { acquisition(); });
    return true;
}

void ROD4ScannerFront::openRecord(const std::string& base) {
    engine::FrontRecordHeader header;
    std::vector<int> area;
    {
        std::lock_guard lock(setupMutex_);
        header = {calibration_.start, calibration_.end, calibration_.height};
        area = watchArea_;
    }
    record_.open(base, header, area);
}

void ROD4ScannerFront::closeRecord() { record_.close(); }

int ROD4ScannerFront::distanceAt(double time) const {
    std::lock_guard lock(historyMutex_);
    return history_.at(time).value_or(distance_);
}

bool ROD4ScannerFront::measureScan(const std::vector<std::uint16_t>& ranges, double time) {
    bool found = false;
    {
        std::lock_guard lock(setupMutex_);
        if (watchArea_.empty()) {
            log_.write("系统背景未成功创建");
            return false;
        }
        found = engine::takeFrontScan(ranges, calibration_, watchArea_, position_);
    }
    if (position_.measured) {
        std::lock_guard lock(historyMutex_);
        history_.add(time, position_.distance);
    }
    distance_ = position_.distance;
    if (!found)
        return false;
    emit Scanning(position_.distance);
    // Formatted only while a passage is recorded.
    if (record_.isOpen())
        record_.writeLine(engine::formatFrontScanLine(time, position_.distance, ranges));
    return true;
}

void ROD4ScannerFront::showScan() const {
    engine::LiveScans* scans = liveScans();
    if (scans == nullptr || !scans->watching())
        return;
    std::lock_guard lock(setupMutex_);
    // The watch area is this unit's background: where it stands shows what the unit compares
    // every scan with.
    scans->publish(engine::LaneScanner::Front, engine::frontScanPoints(calibration_, ranges_),
                   engine::frontScanPoints(calibration_, watchArea_));
}

bool ROD4ScannerFront::handleTelegram(const std::string& telegram) {
    const double received = platform::processSeconds();
    int count = 0;
    {
        std::lock_guard lock(setupMutex_);
        count = calibration_.count;
    }
    if (!rangesFromTelegram(telegram, count, false, scan_, ranges_))
        return false;
    // The side scans take their lane positions at the moments their scans were taken, so the
    // positions are kept at the moments the front scans were taken.
    const double taken = clock_.taken(scan_.scanNumber, received);
    showScan();
    switch (state_.load()) {
    case UnitState::Waiting:
        closeRecord();
        // Between passages the position starts again from nothing.
        position_ = {};
        distance_ = 0;
        {
            std::lock_guard lock(historyMutex_);
            history_.clear();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        emit Waiting();
        break;
    case UnitState::Measuring:
        measureScan(ranges_, taken);
        break;
    default:
        break;
    }
    return true;
}

void ROD4ScannerFront::acquisition() {
    const engine::FrontCalibration cal = calibration();
    Rod4Link::RunHooks hooks;
    hooks.telegram = [this](const std::string& telegram) {
        return handleTelegram(telegram) ? scanner::TelegramUse::Scan : scanner::TelegramUse::NotAScan;
    };
    hooks.state = [this](engine::LinkState state) { setLinkState(state); };
    hooks.lost = [this](const std::string& why) {
        // Without the front scanner the lane position stands still; the side units go on, and
        // the engine refuses a passage that needed it. The link is tried again.
        const QString text = QString::fromStdString(why);
        qCWarning(lcUnits).noquote() << text << "; trying again";
        clock_.reset(); // a scanner that comes back counts its scans afresh
        closeRecord();
        emit LinkLost(text);
    };
    link_.setSegment(cal.start, cal.end, 200);
    link_.run(thread_.flag(), hooks);
}

} // namespace devices
